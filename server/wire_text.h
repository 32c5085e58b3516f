#pragma once

#include <string>
#include <string_view>

namespace service {

// The program speaks Windows-1250; the service keeps and renders UTF-8.
std::string utf8FromWire(std::string_view windows1250);
std::string wireFromUtf8(std::string_view utf8);

// Browsers send UTF-8 in paths; anything else is read as Windows-1250.
std::string utf8FromPathSegment(std::string_view bytes);

// True when the text holds a control character (0x00-0x1F or 0x7F).
bool hasControlCharacter(std::string_view text);
// Length in characters of a UTF-8 text.
std::size_t characterCount(std::string_view utf8);

} // namespace service
