#pragma once

#include "server/service_context.h"

#include "server/router.h"

namespace service {

// Each adds the routes of one area. Public pages come last: "/{nick}" catches every
// one-segment path that nothing else took.
void addLoginRoutes(Router& router, ServiceContext& context);
void addExportRoutes(Router& router, ServiceContext& context);
void addAlbumRoutes(Router& router, ServiceContext& context);
void addUploadRoutes(Router& router, ServiceContext& context);
void addAccountPageRoutes(Router& router, ServiceContext& context);
void addPublicPageRoutes(Router& router, ServiceContext& context);

} // namespace service
