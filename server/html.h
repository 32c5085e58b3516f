#pragma once

#include "server/storage.h"

#include <string>
#include <string_view>
#include <vector>

namespace service {

// Escapes text (UTF-8) for HTML element content and quoted attribute values.
std::string escapeHtml(std::string_view text);

// A whole page: the service's frame around `bodyHtml`, which must already be escaped.
std::string htmlPage(std::string_view title, std::string_view bodyHtml);

// A grid of photos, each with its name, comment, keywords and category. `photoUrlPrefix` is put
// before each stored file name ("/photo/" or "/SESSION/photo/").
std::string photoGridHtml(const std::vector<Photo>& photos, const std::string& photoUrlPrefix);

std::string accessName(AlbumAccess access);

} // namespace service
