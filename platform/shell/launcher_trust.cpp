#include "platform/shell/launcher_trust.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

// The metadata service answers at once when it runs; a session without it
// must not hold up the first start for long.
constexpr int kGioTimeoutMs = 3000;

void runGio(const QString& gio, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gio, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kGioTimeoutMs))
        return;
    if (!process.waitForFinished(kGioTimeoutMs)) {
        process.kill();
        process.waitForFinished(kGioTimeoutMs);
    }
}

} // namespace

void markLauncherTrusted(const QString& path, const QByteArray& content) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return;
    const QString checksum =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    runGio(gio, {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), path,
                 QStringLiteral("metadata::trusted"), QStringLiteral("true")});
    runGio(gio, {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), path,
                 QStringLiteral("metadata::xfce-exe-checksum"), checksum});
}

} // namespace platform
