// Where a generator writes its files, and the list of what it wrote, which becomes the
// folder's README (the content test reads that list back).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace art {

class Output {
public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}

    // The full path for a file, with its folder created.
    std::filesystem::path place(const std::string& relative) const;
    // Records a written file: its size column ("128x128", "wav mono 22050 Hz 0.80 s") and use.
    void record(const std::string& relative, const std::string& size, const std::string& use);
    // Writes README.md: a heading, a paragraph and the table of files.
    bool writeReadme(const std::string& title, const std::string& intro) const;
    bool ok() const { return ok_; }
    void fail(const std::string& what);

private:
    struct Entry {
        std::string file, size, use;
    };
    std::filesystem::path root_;
    std::vector<Entry> entries_;
    bool ok_ = true;
};

} // namespace art
