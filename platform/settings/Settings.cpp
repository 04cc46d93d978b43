/*
 * Holds typed values in memory by key and keeps them in one JSON file. The constructor picks the
 * folder and loads the main file, falling back to the backup. The setters check their input and
 * pass it to put(), which marks the store dirty only on a real change; the frame, scene,
 * background and destructor hooks then flush. Entries that could not be understood live in a
 * second map beside the readable ones, and both go into each save. Saving writes a temporary file,
 * moves a main file known to be good to the backup, then renames the temporary one into place.
 */
#include "platform/settings/Settings.h"

#include "platform/core/JsonNumbers.h"
#include "platform/core/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// Written into each saved file and required on reading. Raising it makes readStore() call files
// with the old number bad, the backup included, so load() would need a way to read them first.
constexpr int kFormat = 1;

// The shortest decimal that reads back as the same float, so 0.1f is stored as 0.1.
Json floatJson(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // Reading the short text as a double is what keeps it short: 0.1f prints as "0.1" and becomes
    // the double 0.1, while widening the float directly would give 0.10000000149011612.
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    if (static_cast<float>(d) != f) d = f; // double rounding can, rarely, land on the neighbour
    return d;
}

// Stored floats are finite: a float in range, written as a JSON number.
bool jsonFloat(const Json& j, float& out) { return realFromJson(j, out); }
bool jsonInt(const Json& j, int32_t& out) { return intFromJson(j, out); }

std::string fileName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string Settings::defaultFolder() {
    // A relative XDG_DATA_HOME is to be ignored, like an unset one.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/squadsniper";
    // HOME decides when it is set and not empty; otherwise the user's password entry is asked, and
    // either may still leave this empty.
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty()) return "squadsniper-data"; // no home at all: beside the working folder
    return home + "/.local/share/squadsniper";
}

// fs_ may refer to the object ownedFs_ holds, so ownedFs_ has to stay declared before fs_ in the
// class: members are initialised in declaration order.
Settings::Settings(World& world, std::string dataDir, FileSystem* fs)
    : world_(world), ownedFs_(fs ? nullptr : std::make_unique<PosixFileSystem>()), fs_(fs ? *fs : *ownedFs_),
      folder_(dataDir.empty() ? defaultFolder() : std::move(dataDir)) {
    // Trailing slashes go, so "/tmp/x//" becomes "/tmp/x" and the paths below get a single
    // separator. The size check keeps a plain "/" from becoming empty.
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
    main_ = folder_ + "/settings.json";
    backup_ = main_ + ".bak";
    temp_ = main_ + ".tmp";
    load();
}

Settings::~Settings() {
    // Set before the flush, because a failing save calls report(), which must then use stderr
    // instead of the World's log.
    closing_ = true;
    flush();
}

void Settings::report(const std::string& line) {
    if (closing_) {
        std::fprintf(stderr, "%s\n", line.c_str());
    } else {
        world_.log().write(line);
    }
}

// ------------------------------------------------------------------ reading

bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::string Settings::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(def);
}

int32_t Settings::getInt(std::string_view key, int32_t def) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

// No conversion between types: a key holding the int 3 reads here as def, not as 3.0, because
// get_if gives null for another type.
float Settings::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

Json Settings::value(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            // Floats take the same path as in serialize(), so a caller sees 0.1 for a stored 0.1f,
            // just as the file shows it.
            if constexpr (std::is_same_v<V, float>) {
                return floatJson(v);
            } else {
                return v;
            }
        },
        it->second);
}

// ------------------------------------------------------------------ writing

bool Settings::acceptable(std::string_view key, const std::string* value) {
    // The key is checked first and left out of this message; the later messages can quote it
    // because it has passed.
    if (!validUtf8(key)) {
        report("Settings: a key that is not valid UTF-8 was not stored");
        return false;
    }
    if (value && !validUtf8(*value)) {
        report("Settings: the value for \"" + std::string(key) + "\" is not valid UTF-8 and was not stored");
        return false;
    }
    return true;
}

// The key check passes nullptr, which can only pick the string overload, so this does not call
// itself.
bool Settings::acceptable(std::string_view key, float value) {
    if (!acceptable(key, nullptr)) return false;
    if (!std::isfinite(value)) {
        report("Settings: the float for \"" + std::string(key) + "\" is not a finite number and was not stored");
        return false;
    }
    return true;
}

// The setters and setTyped() end here, after acceptable(). Taking the key out of unread_ keeps it
// in one map only; otherwise serialize(), which writes unread_ last, would put the old entry over
// the new value.
void Settings::put(std::string_view key, Value v) {
    // A value set now replaces an entry of the file that could not be read.
    if (auto u = unread_.find(key); u != unread_.end()) {
        unread_.erase(u);
        dirty_ = true;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(v));
    } else {
        // The comparison covers type as well as value: int 1 over int 1 returns without a save,
        // while float 1.0 over int 1 counts as a change. Setting the same value every frame
        // therefore costs no disk write.
        if (it->second == v) return;
        it->second = std::move(v);
    }
    dirty_ = true;
}

void Settings::setString(std::string_view key, std::string_view value) {
    std::string s(value);
    if (!acceptable(key, &s)) return;
    put(key, std::move(s));
}

void Settings::setInt(std::string_view key, int32_t value) {
    if (acceptable(key, nullptr)) put(key, value);
}

void Settings::setFloat(std::string_view key, float value) {
    if (acceptable(key, value)) put(key, value);
}

// Looks in both maps, so an entry that hasKey() does not report can still be removed from the
// file. Deleting an absent key leaves the store clean.
void Settings::deleteKey(std::string_view key) {
    if (auto u = unread_.find(key); u != unread_.end()) {
        unread_.erase(u);
        dirty_ = true;
    }
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Settings::deleteAll() {
    // Unread entries count too: with only those left there is still something to remove from the
    // file.
    if (values_.empty() && unread_.empty()) return;
    values_.clear();
    unread_.clear();
    dirty_ = true;
}

bool Settings::setTyped(std::string_view key, const Json& typed) {
    if (!typed.is_object()) return false;
    // Each contains() adds 0 or 1. {"key": "a", "int": 3} gives 1 and passes; {"int": 1, "float":
    // 2} gives 2 and is refused before anything is stored.
    int kinds = typed.contains("string") + typed.contains("int") + typed.contains("float");
    if (kinds != 1) return false;
    if (auto it = typed.find("string"); it != typed.end()) {
        if (!it->is_string()) return false;
        const auto& s = it->get_ref<const std::string&>();
        if (!acceptable(key, &s)) return false;
        put(key, s);
        return true;
    }
    if (auto it = typed.find("int"); it != typed.end()) {
        int32_t v = 0;
        if (!jsonInt(*it, v) || !acceptable(key, nullptr)) return false;
        put(key, v);
        return true;
    }
    // Only "float" can be left, since exactly one kind was present and the other two have
    // returned, so at() finds it.
    float f = 0;
    if (!jsonFloat(typed.at("float"), f) || !acceptable(key, f)) return false;
    put(key, f);
    return true;
}

// ------------------------------------------------------------------ the file

std::string Settings::serialize() const {
    Json values = Json::object();
    for (const auto& [k, v] : values_) {
        Json e = Json::object();
        std::visit(
            [&](const auto& x) {
                using V = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<V, std::string>)
                    e["string"] = x;
                else if constexpr (std::is_same_v<V, int32_t>)
                    e["int"] = x;
                else
                    e["float"] = floatJson(x);
            },
            v);
        values[k] = std::move(e);
    }
    // Entries this game could not read go back as they came: a later version may know them.
    for (const auto& [k, raw] : unread_) values[k] = raw;
    Json doc = {{"format", kFormat}, {"values", std::move(values)}};
    // Everything stored was checked to be UTF-8; replace is only a last guard against a throw.
    return jsonText(doc, 2) + "\n";
}

// Reads and judges one file without touching the store's own maps, so load() can try the main file
// and then the backup. A file that does not exist stays Missing, which is not an error.
Settings::FileRead Settings::readStore(const std::string& path) {
    FileRead r;
    std::string text;
    std::error_code ec = fs_.readFile(path, text);
    if (ec == std::errc::no_such_file_or_directory) return r;
    // Bad from here until the last check has passed, so each early return below only has to fill
    // in the problem.
    r.state = FileState::Bad;
    if (ec) {
        r.problem = "cannot be read (" + ec.message() + ")";
        return r;
    }
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        r.problem = text.empty() ? std::string("is empty") : "is not valid JSON (" + jsonError(e) + ")";
        return r;
    }
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        r.problem = "has no \"values\" object at the top";
        return r;
    }
    // Another format may mean other things by the same entries: such a file is not ours to
    // read or to overwrite, so it goes aside like a damaged one.
    if (!doc.contains("format") || doc["format"] != kFormat) {
        r.problem = doc.contains("format") ? "has the format " + jsonText(doc["format"]) + ", which this game does not know (it knows " +
                                                 std::to_string(kFormat) + ")"
                                           : "has no format number";
        return r;
    }
    size_t bad = 0;
    std::string firstBad;
    for (const auto& [k, e] : doc["values"].items()) {
        Value v;
        bool ok = false;
        // Exactly one member is wanted. {"string": "a", "int": 1} has two and {"string": 5} has
        // the wrong type, so both end up in unread. One such entry does not make the whole file
        // bad.
        if (e.is_object() && e.size() == 1) {
            if (auto s = e.find("string"); s != e.end() && s->is_string()) {
                v = s->get<std::string>();
                ok = true;
            } else if (auto i = e.find("int"); i != e.end()) {
                int32_t x = 0;
                ok = jsonInt(*i, x);
                v = x;
            } else if (auto f = e.find("float"); f != e.end()) {
                float x = 0;
                ok = jsonFloat(*f, x);
                v = x;
            }
        }
        if (ok) {
            r.values.emplace(k, std::move(v));
        } else {
            r.unread.emplace(k, e);
            // Only the first bad entry is named, as a JSON pointer, which escapes slashes: the key
            // "a/b" shows as /values/a~1b.
            if (bad++ == 0) firstBad = (Json::json_pointer("/values") / k).to_string();
        }
    }
    if (bad)
        r.skipped = std::to_string(bad) + " entr" + (bad == 1 ? "y" : "ies") +
                    " that are not one string, 32-bit int or finite float could not be read and are kept as they are (first at " +
                    firstBad + ")";
    r.state = FileState::Good;
    return r;
}

// Returns the end of a log sentence, for success and failure alike; load() appends it to its own
// line and carries on either way.
std::string Settings::keepAside(const std::string& path) {
    // Never overwrite an earlier bad file: the first free number wins.
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        if (fs_.exists(aside)) continue;
        if (auto ec = fs_.rename(path, aside)) return "could not be kept aside (" + ec.message() + ")";
        fs_.syncDir(folder_);
        return "kept as " + fileName(aside);
    }
    return "not kept aside (too many earlier bad files)";
}

// Tries the main file, then the backup, then starts empty, gathering the whole story into one log
// line. When neither file exists the line stays empty and nothing is logged, as on a first run.
void Settings::load() {
    FileRead m = readStore(main_);
    if (m.state == FileState::Good) {
        values_ = std::move(m.values);
        unread_ = std::move(m.unread);
        // Set only when the main file itself was good. After loading the backup it stays false, so
        // the next save leaves that backup alone instead of replacing it with a main file that
        // failed to load.
        mainTrusted_ = true;
        if (!m.skipped.empty()) report("Settings: " + main_ + ": " + m.skipped);
        return;
    }
    std::string line;
    if (m.state == FileState::Bad) line = "Settings: " + main_ + " " + m.problem + ", " + keepAside(main_);

    FileRead b = readStore(backup_);
    if (b.state == FileState::Good) {
        values_ = std::move(b.values);
        unread_ = std::move(b.unread);
        // An empty line here means the main file was missing, not bad: the state left between the
        // two renames in writeStore().
        if (line.empty()) line = "Settings: " + main_ + " is missing (a save was cut short)";
        line += "; loaded the backup " + fileName(backup_);
        if (!b.skipped.empty()) line += " (" + b.skipped + ")";
    } else if (b.state == FileState::Bad) {
        if (line.empty()) line = "Settings: " + main_ + " is missing";
        line += "; the backup " + fileName(backup_) + " " + b.problem + ", " + keepAside(backup_) +
                "; starting with empty settings";
    } else if (!line.empty()) {
        line += "; no backup, starting with empty settings";
    }
    if (!line.empty()) report(line);
}

bool Settings::writeStore() {
    const std::string text = serialize();
    // Logs the failed step and returns false, so each failure below can leave with a single
    // return.
    auto fail = [&](const char* step, std::error_code ec) {
        report("Settings: could not save " + main_ + ": " + step + " failed (" + ec.message() +
               "); the settings stay in memory");
        return false;
    };
    if (auto ec = fs_.makeDirs(folder_, 0700)) return fail("creating the folder", ec);

    // The new content goes to a temporary file first and is on disk before anything is replaced.
    FileSystem::Handle h = -1;
    if (auto ec = fs_.create(temp_, h)) return fail("creating the temporary file", ec);
    std::error_code ec = fs_.write(h, text);
    const char* step = "writing";
    if (!ec) {
        ec = fs_.sync(h);
        step = "syncing";
    }
    // Closed whether or not writing worked, so the handle is not leaked. A close error counts only
    // when nothing failed earlier, so the first cause is the one logged.
    std::error_code closed = fs_.close(h);
    if (!ec && closed) {
        ec = closed;
        step = "closing";
    }
    if (ec) {
        fs_.remove(temp_);
        return fail(step, ec);
    }

    // The previous good file becomes the backup. Between the two renames only the backup
    // exists, and loading takes it: a crash there costs nothing already saved.
    if (mainTrusted_ && fs_.exists(main_)) {
        if (auto e = fs_.rename(main_, backup_)) {
            fs_.remove(temp_);
            return fail("keeping the backup", e);
        }
        // Makes the first rename durable before the second one starts, so the backup's new name is
        // on disk before the main file is replaced.
        if (auto e = fs_.syncDir(folder_)) return fail("syncing the folder", e);
    }
    if (auto e = fs_.rename(temp_, main_)) {
        fs_.remove(temp_);
        return fail("replacing the file", e);
    }
    mainTrusted_ = true;
    if (auto e = fs_.syncDir(folder_)) return fail("syncing the folder", e);
    return true;
}

// Writes even when nothing changed. dirty_ is cleared only on success, so after a failure the next
// flush, such as the one at the frame's end, tries again.
bool Settings::save() {
    if (!writeStore()) return false;
    dirty_ = false;
    return true;
}

bool Settings::flush() {
    return dirty_ ? save() : true;
}

// What changed in a frame is on disk when the frame ends, in one save: a phone may kill a game
// in the background at any moment without telling it.
void Settings::endFrame() {
    if (dirty_) flush();
}

// A scene's start-up writes (awake, onEnable) happen after the frame's end.
void Settings::sceneLoaded() {
    if (dirty_) flush();
}

void Settings::enteringBackground() { flush(); }

} // namespace platform
