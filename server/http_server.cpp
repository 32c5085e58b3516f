/*
 * Joins the service's routes and its settings to the HTTP server: it registers the route groups on
 * a router and turns the service configuration into the server's limits and the slow link it
 * models.
 */
#include "server/http_server.h"

#include "server/routes.h"

namespace service {

void addRoutes(Router& router, ServiceContext& context) {
    addLoginRoutes(router, context);
    addExportRoutes(router, context);
    addAlbumRoutes(router, context);
    addUploadRoutes(router, context);
    addAccountPageRoutes(router, context);
    addPublicPageRoutes(router, context);
}

HttpLimits httpLimitsFor(const ServiceConfig& config) {
    HttpLimits limits;
    // Room for one photo of the largest accepted size plus the form around it.
    limits.maxBodyBytes = static_cast<std::size_t>(config.maxUploadBytes) + 64 * 1024;
    limits.idleTime = std::chrono::seconds(config.idleTimeoutSeconds);
    limits.requestTime = std::chrono::seconds(config.requestTimeoutSeconds);
    return limits;
}

SlowLink slowLinkFor(const ServiceConfig& config) {
    SlowLink link;
    // The setting is in KiB, so a setting of 64 gives 65536 bytes per second.
    link.bytesPerSecond = config.uploadRateKiB * 1024;
    link.latency = std::chrono::milliseconds(config.latencyMilliseconds);
    return link;
}

} // namespace service
