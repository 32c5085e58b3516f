#pragma once

#include "server/http_daemon.h"
#include "server/router.h"
#include "server/service_context.h"

namespace service {

// Adds every route of the service, in the order they are tried.
void addRoutes(Router& router, ServiceContext& context);

// What the service's settings allow one client to take.
HttpLimits httpLimitsFor(const ServiceConfig& config);

// The link the service's settings ask it to model.
SlowLink slowLinkFor(const ServiceConfig& config);

} // namespace service
