/*
 * Gives generated files their paths under one root, collects a row for each recorded file and
 * remembers failure. The README lists just the rows recorded before it is written, so
 * `writeReadme` belongs last.
 */
#include "Output.h"

#include <cstdio>
#include <fstream>

namespace art {

std::filesystem::path Output::place(const std::string& relative) const {
    std::filesystem::path p = root_ / relative;
    // With an error code, a folder that cannot be made does not throw; the path is returned either
    // way.
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    return p;
}

void Output::record(const std::string& relative, const std::string& size, const std::string& use) {
    entries_.push_back({relative, size, use});
    std::printf("  %-36s %s\n", relative.c_str(), size.c_str());
}

void Output::fail(const std::string& what) {
    std::fprintf(stderr, "error: %s\n", what.c_str());
    // Nothing sets this back to true, so one failure marks the whole run.
    ok_ = false;
}

bool Output::writeReadme(const std::string& title, const std::string& intro) const {
    std::ofstream out(root_ / "README.md");
    out << "# " << title << "\n\n" << intro << "\n\n";
    out << "| file | size | use |\n|---|---|---|\n";
    for (const auto& e : entries_) out << "| " << e.file << " | " << e.size << " | " << e.use << " |\n";
    return bool(out);
}

} // namespace art
