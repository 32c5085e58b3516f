#pragma once

#include "server/service_context.h"

#include "server/router.h"

namespace service {

// Sends a stored photo file when `allowed` says the viewer may see it; a 404 otherwise, so
// that a private photo looks the same as a missing one.
void servePhotoFile(ServiceContext& context, const std::string& file,
                    const std::function<bool(const Photo&)>& allowed, Response& response);

} // namespace service
