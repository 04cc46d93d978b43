// Tag: an object's tag as a handle to one shared copy of its text. Every distinct tag text is
// kept once for the whole process, so two tags are equal exactly when their handles are: a
// script asking every frame whether its ray hit "PlayerSoldier" compares one pointer, not
// the letters. Make the tags a script compares against once (a static Tag), not per frame.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class Tag {
public:
    Tag(); // "Untagged"
    explicit Tag(std::string_view text);

    const std::string& text() const { return *text_; }
    bool operator==(const Tag& o) const { return text_ == o.text_; }

private:
    const std::string* text_; // the process's one copy, never freed
};

} // namespace platform
