#pragma once

#include <string>

namespace service {

// Bounds of what the service keeps; the program itself allows 40 and 250 characters.
constexpr std::size_t maxAlbumNameCharacters = 100;
constexpr std::size_t maxAlbumCommentCharacters = 1000;
constexpr std::size_t maxPhotoNameCharacters = 255;
constexpr std::size_t maxKeywordsCharacters = 1000;
// A photo's comment: the program sends no description request above 8000 bytes.
constexpr std::size_t maxPhotoCommentCharacters = 8000;

// A name or keywords: one line (an album name travels in "id TAB name LF" lists).
bool isAcceptableLine(const std::string& utf8, std::size_t maxCharacters);
// A comment: line breaks allowed, other control characters not.
bool isAcceptableComment(const std::string& utf8, std::size_t maxCharacters);

} // namespace service
