#include "platform/shell/launcher_trust.h"

#include "platform/shell/desktop_tool.h"

#include <QCryptographicHash>

namespace platform {

namespace {

// The metadata service answers at once when it runs; a session without it
// must not hold up the first start for long.
constexpr int kGioTimeoutMs = 3000;

} // namespace

void markLauncherTrusted(const QString& path, const QByteArray& content) {
    const QString checksum =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    runDesktopTool(QStringLiteral("gio"),
                   {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), path,
                    QStringLiteral("metadata::trusted"), QStringLiteral("true")},
                   kGioTimeoutMs);
    runDesktopTool(QStringLiteral("gio"),
                   {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), path,
                    QStringLiteral("metadata::xfce-exe-checksum"), checksum},
                   kGioTimeoutMs);
}

} // namespace platform
