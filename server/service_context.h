#pragma once

#include "server/config.h"
#include "server/photo_files.h"
#include "server/storage.h"

#include "server/router.h"

#include <cstdint>
#include <optional>
#include <string>

namespace service {

// What every route needs: the settings, the database and the photo files.
struct ServiceContext {
    const ServiceConfig& config;
    Storage& storage;
    PhotoFiles& photoFiles;
    int port = 0;
};

std::int64_t nowSeconds();

// The length of the service's data-limit period.
constexpr std::int64_t limitPeriodSeconds = 15 * 24 * 60 * 60;

// The session named by a path segment, when it is a live one; using it extends its life.
std::optional<Session> sessionFromSegment(ServiceContext& context, const std::string& segment);

// "host:port" as the client named this server, when it is a plain host name; otherwise the
// address the server listens on. It goes into redirect locations and pages.
std::string hostOf(const ServiceContext& context, const Request& request);
std::string absoluteUrl(const ServiceContext& context, const Request& request,
                        const std::string& path);

// Replies. Texts are given in UTF-8; plain-text replies go out in Windows-1250.
void replyText(Response& response, int status, const std::string& utf8Text);
void replyHtml(Response& response, int status, const std::string& html);
void redirect(Response& response, const std::string& location);

// The reply to a request made with a session that is missing, expired or not the owner's.
void replyForbidden(Response& response);

// The live session named by the request's first path segment; without one, the
// request is answered as forbidden and the result is empty.
std::optional<Session> sessionOrForbidden(ServiceContext& context, const Request& request,
                                          Response& response);

// For routes whose first path segment names a session: without a live one the request is
// answered as forbidden before its body is read.
BodyGate liveSessionGate(ServiceContext& context);

} // namespace service
