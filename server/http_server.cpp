#include "server/http_server.h"

#include "server/routes.h"

#include <iostream>
#include <mutex>

namespace service {

namespace {

// Session tokens are secrets: the log shows only their first characters.
std::string pathForLog(const std::string& path) {
    const auto end = path.find('/', 1);
    if (end == 33) {
        return path.substr(0, 5) + "…" + path.substr(end);
    }
    return path;
}

void logRequest(const httplib::Request& request, const httplib::Response& response) {
    static std::mutex logMutex;
    std::lock_guard lock(logMutex);
    std::cerr << request.method << ' ' << pathForLog(request.path) << ' ' << response.status
              << '\n';
}

} // namespace

void configureServer(httplib::Server& server, ServiceContext& context) {
    // Room for one photo of the largest accepted size plus the form around it.
    server.set_payload_max_length(static_cast<std::size_t>(context.config.maxUploadBytes) +
                                  64 * 1024);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(30, 0);

    addLoginRoutes(server, context);
    addExportRoutes(server, context);
    addAlbumRoutes(server, context);
    addUploadRoutes(server, context);
    addAccountPageRoutes(server, context);
    addPublicPageRoutes(server, context);

    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                std::cerr << "request failed: " << error.what() << '\n';
            } catch (...) {
                std::cerr << "request failed\n";
            }
            replyText(response, 500, "Chyba serveru.");
        });
    // httplib's own refusals (a broken multipart body, a body too large) come without text.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) {
            replyText(response, response.status, "Chyba " + std::to_string(response.status) + ".");
        }
    });
    server.set_logger(logRequest);
}

} // namespace service
