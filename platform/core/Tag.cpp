#include "platform/core/Tag.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

// The tag texts seen so far. Worlds in tests may run on several threads, so taking a handle
// locks; reading a tag's text or comparing two never does (the texts never move or go).
struct TagTable {
    std::mutex lock;
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, const std::string*> index; // keys view `texts`

    const std::string* intern(std::string_view text) {
        std::lock_guard<std::mutex> hold(lock);
        if (auto it = index.find(text); it != index.end()) return it->second;
        const std::string& kept = texts.emplace_back(text);
        index.emplace(kept, &kept);
        return &kept;
    }
};

TagTable& table() {
    // Never destroyed: objects torn down at exit still read their tags.
    static TagTable* t = new TagTable;
    return *t;
}

} // namespace

Tag::Tag() {
    static const std::string* const untagged = table().intern("Untagged");
    text_ = untagged;
}

Tag::Tag(std::string_view text) : text_(table().intern(text)) {}

} // namespace platform
