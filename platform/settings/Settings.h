// Settings: the stored settings, a persistent store of strings, 32-bit integers and floats by key.
// One JSON file (settings.json) in the data folder, saved crash-safely with a backup of the
// previous good file; a bad file is kept aside and never costs what an earlier save stored.
#pragma once
#include "platform/core/World.h"
#include "platform/settings/FileSystem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Settings : public Service {
public:
    // `dataDir` empty = defaultFolder(). `fs` null = the real file system (owned here);
    // otherwise it must outlive the store.
    Settings(World& world, std::string dataDir, FileSystem* fs = nullptr);
    // Saves what changed since the last save. Never touches the World: it may be gone by now.
    ~Settings() override;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool hasKey(std::string_view key) const;
    // A missing key or a key holding another type reads as the default.
    std::string getString(std::string_view key, std::string_view def = {}) const;
    int32_t getInt(std::string_view key, int32_t def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;

    // Setting a key replaces its value and its type. Keys and strings must be UTF-8 and floats
    // finite; anything else is refused with a log line (JSON cannot carry it).
    void setString(std::string_view key, std::string_view value);
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the store to disk. False (and one log line) when it could not; the store in
    // memory keeps working either way.
    bool save();
    // Saves when something changed since the last save (the runner calls it on a clean exit).
    bool flush();
    bool dirty() const { return dirty_; }

    // What changed in a frame is saved at its end (one save for all of it), after a scene load,
    // and when the app goes to the background.
    void endFrame() override;
    void sceneLoaded() override;
    void enteringBackground() override;

    // For scenarios: the typed value ("True", 3, 0.5) or null when missing.
    Json value(std::string_view key) const;
    // From a scenario step: exactly one of {"string": s}, {"int": i}, {"float": f} (other
    // members such as "key" are ignored). False when the value is none of those.
    bool setTyped(std::string_view key, const Json& typed);

    const std::string& folder() const { return folder_; }
    const std::string& filePath() const { return main_; }
    const std::string& backupPath() const { return backup_; }
    size_t size() const { return values_.size(); }

    // $XDG_DATA_HOME/squadsniper, else ~/.local/share/squadsniper.
    static std::string defaultFolder();

private:
    using Value = std::variant<std::string, int32_t, float>;
    enum class FileState { Missing, Good, Bad };
    struct FileRead {
        FileState state = FileState::Missing;
        std::map<std::string, Value, std::less<>> values;
        std::map<std::string, Json, std::less<>> unread;
        std::string problem; // why it is bad
        std::string skipped; // entries that were dropped, for the log
    };

    FileRead readStore(const std::string& path);
    std::string keepAside(const std::string& path);
    void load();
    std::string serialize() const;
    bool writeStore();
    bool acceptable(std::string_view key, const std::string* value);
    bool acceptable(std::string_view key, float value);
    void put(std::string_view key, Value v);
    void report(const std::string& line);

    World& world_;
    std::unique_ptr<FileSystem> ownedFs_;
    FileSystem& fs_;
    std::string folder_, main_, backup_, temp_;
    std::map<std::string, Value, std::less<>> values_;
    // Entries of the file that could not be read, written back unchanged at every save.
    std::map<std::string, Json, std::less<>> unread_;
    bool dirty_ = false;
    // The file on disk is one we loaded or wrote: only such a file becomes the backup.
    bool mainTrusted_ = false;
    bool closing_ = false;
};

} // namespace platform
