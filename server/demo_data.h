#pragma once

#include "server/storage.h"

namespace service {

// The categories and the development account "demo" (password "demo") with two albums,
// added to a database made by this start.
void addDemoData(Storage& storage, std::int64_t limitBytes);

} // namespace service
