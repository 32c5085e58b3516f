#include "platform/shell/mime_cache.h"

#include "platform/shell/desktop_tool.h"

namespace platform {

namespace {

// It reads the entries of one folder: quick, but a loaded machine may take a
// few seconds, and a cache written halfway would be worse than none.
constexpr int kUpdateTimeoutMs = 10000;

} // namespace

void refreshMimeCache(const QString& applicationsFolder) {
    runDesktopTool(QStringLiteral("update-desktop-database"),
                   {QStringLiteral("-q"), applicationsFolder}, kUpdateTimeoutMs);
}

} // namespace platform
