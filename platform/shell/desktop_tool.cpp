/*
 * Runs an installed tool found on PATH and reports success only for a normal exit with code 0; a
 * missing tool, a failed start or a timeout gives false.
 */
#include "platform/shell/desktop_tool.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

bool runDesktopTool(const QString& name, const QStringList& arguments, int timeoutMs) {
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs))
        return false;
    if (!process.waitForFinished(timeoutMs)) {
        // A hung tool is killed and then waited for again, so that it is reaped.
        process.kill();
        process.waitForFinished(timeoutMs);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace platform
