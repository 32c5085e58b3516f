#pragma once

#include "server/service_context.h"

#include <httplib.h>

namespace service {

// Each adds the routes of one area. Public pages come last: "/{nick}" catches every
// one-segment path that nothing else took.
void addLoginRoutes(httplib::Server& server, ServiceContext& context);
void addExportRoutes(httplib::Server& server, ServiceContext& context);
void addAlbumRoutes(httplib::Server& server, ServiceContext& context);
void addUploadRoutes(httplib::Server& server, ServiceContext& context);
void addAccountPageRoutes(httplib::Server& server, ServiceContext& context);
void addPublicPageRoutes(httplib::Server& server, ServiceContext& context);

} // namespace service
