#pragma once

#include "server/service_context.h"

#include <httplib.h>

namespace service {

// Adds every route plus the shared handling of errors, failures and the request log.
void configureServer(httplib::Server& server, ServiceContext& context);

} // namespace service
