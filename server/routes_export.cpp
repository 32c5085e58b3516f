/*
 * Serves plain-text endpoints read by the uploading program: a session check, data-limit figures,
 * album and category lists, and the newest program version. Routes with a leading "/{sid}" segment
 * need a live session and reply forbidden otherwise; the list and version routes need none. Lists
 * are sent as "id TAB name" lines in Windows-1250.
 */
#include "server/form_fields.h"
#include "server/routes.h"
#include "server/wire_text.h"

#include <algorithm>
#include <limits>

namespace service {

namespace {

// The program reads both figures as 32-bit signed numbers.
std::int64_t asProgramFigure(std::int64_t value) {
    // For example, 3000000000 becomes 2147483647 and a negative value becomes 0.
    return std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max());
}

// "id TAB name LF" per entry, in Windows-1250. A name never holds a TAB or a line break: the
// service refuses such names when they are made.
template <typename Entries> std::string listReply(const Entries& entries) {
    std::string text;
    for (const auto& entry : entries) {
        // For example, album 7 named "Léto" becomes "7\tLéto\n" with the é re-encoded for
        // Windows-1250.
        text += std::to_string(entry.id) + "\t" + wireFromUtf8(entry.name) + "\n";
    }
    return text;
}

void checkSession(ServiceContext& context, const Request& request, Response& response) {
    // The reply is only "OK" or forbidden, which is enough for the program to learn whether its
    // session segment is still valid.
    if (!sessionFromSegment(context, request.matches[1])) {
        replyForbidden(response);
        return;
    }
    replyText(response, 200, "OK");
}

void dataLimit(ServiceContext& context, const Request& request, Response& response) {
    const auto session = sessionOrForbidden(context, request, response);
    if (!session)
        return;
    const auto since = nowSeconds() - limitPeriodSeconds;
    const auto transferred = context.storage.transferredSince(session->account.id, since);
    // The reply is two space-separated numbers: bytes transferred in the current window first,
    // then the account's limit.
    replyText(response, 200,
              std::to_string(asProgramFigure(transferred)) + " " +
                  std::to_string(asProgramFigure(session->account.limitBytes)));
}

void albumList(ServiceContext& context, const Request& request, Response& response) {
    const auto query = FormFields::parseQueryOf(request.target);
    const auto nick = query ? query->text("nick") : std::nullopt;
    // A missing "nick" is a 400, unlike an unknown one.
    if (!nick) {
        replyText(response, 400, "Chybí přezdívka.");
        return;
    }
    // An unknown nick has no albums: the same empty answer as a user without any.
    const auto account = context.storage.accountByNick(*nick);
    const auto albums = account ? context.storage.albumsOf(account->id) : std::vector<Album>();
    response.setContent(listReply(albums), "text/plain; charset=windows-1250");
}

void categoryList(ServiceContext& context, Response& response) {
    response.setContent(listReply(context.storage.categories()),
                        "text/plain; charset=windows-1250");
}

void newestVersion(ServiceContext& context, const Request& request, Response& response) {
    // An empty configured URL falls back to this service's own root URL. The reply ends in CRLF.
    const std::string url = context.config.downloadUrl.empty() ? absoluteUrl(context, request, "/")
                                                               : context.config.downloadUrl;
    response.setContent(context.config.newestVersion + " " + url + "\r\n", "text/plain");
}

} // namespace

void addExportRoutes(Router& router, ServiceContext& context) {
    router.get(R"(/([^/]+)/export/init\.php)",
               [&context](const Request& request, Response& response) {
                   checkSession(context, request, response);
               });
    router.get(R"(/([^/]+)/export/limit\.php)",
               [&context](const Request& request, Response& response) {
                   dataLimit(context, request, response);
               });
    router.get(R"(/export/alba\.php)", [&context](const Request& request, Response& response) {
        albumList(context, request, response);
    });
    router.get(R"(/export/kategorie\.php)",
               [&context](const Request&, Response& response) { categoryList(context, response); });
    router.get(R"(/uploader/newestversion\.php)",
               [&context](const Request& request, Response& response) {
                   newestVersion(context, request, response);
               });
}

} // namespace service
