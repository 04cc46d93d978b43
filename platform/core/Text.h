// UTF-8 checks, and JSON text that is always valid UTF-8 (log lines may hold any bytes).
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace platform {

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool validUtf8(std::string_view s);
// `s` with every byte that is not part of a well-formed sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view s);
// `j` as JSON text; a string that is not UTF-8 is written with U+FFFD in place of its bad bytes
// instead of throwing.
std::string jsonText(const nlohmann::json& j, int indent = -1);
// A JSON library error without its "[json.exception.parse_error.101] " prefix.
std::string jsonError(const std::exception& e);

} // namespace platform
