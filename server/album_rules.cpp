/*
 * Checks user text against the service's length and character limits: a line allows no control
 * characters, a comment allows CR, LF and tab, and both count characters, not bytes.
 */
#include "server/album_rules.h"

#include "server/wire_text.h"

namespace service {

bool isAcceptableLine(const std::string& utf8, std::size_t maxCharacters) {
    return !hasControlCharacter(utf8) && characterCount(utf8) <= maxCharacters;
}

bool isAcceptableComment(const std::string& utf8, std::size_t maxCharacters) {
    for (unsigned char c : utf8) {
        if ((c < 0x20 && c != '\r' && c != '\n' && c != '\t') || c == 0x7F) {
            return false;
        }
    }
    return characterCount(utf8) <= maxCharacters;
}

} // namespace service
