/*
 * Starts the service program on a data folder and learns its port from the line the program prints
 * once it is listening; stop() ends it with a terminate signal, falling back to a kill. start()
 * stops any earlier run first. port() is 0 until a listening line has been read, and 0 again after
 * stop().
 */
#include "service_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

QString ServiceProcess::programPath() {
    return QStringLiteral(SNIMORA_LOCAL_SERVICE_PROGRAM);
}

bool ServiceProcess::start(const QString& dataDir, const QStringList& extraArguments,
                           const QString& errorLogFile) {
    stop();
    process_.setProgram(programPath());
    process_.setArguments(QStringList{"--data-dir", dataDir} + extraArguments);
    if (errorLogFile.isEmpty()) {
        // In the test's own output a failing run shows the request log.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    } else {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardErrorFile(errorLogFile, QIODevice::Append);
    }
    process_.start();
    if (!process_.waitForStarted(5000)) {
        error_ = process_.errorString();
        return false;
    }
    const QRegularExpression listening(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$"));
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Polls in 200 ms slices so that a process that exits early is noticed, instead of waiting
        // out the whole deadline.
        if (!process_.canReadLine() && !process_.waitForReadyRead(200)) {
            if (process_.state() != QProcess::Running) {
                error_ = QStringLiteral("the service ended at start, see its output");
                return false;
            }
            continue;
        }
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        const auto match = listening.match(line);
        if (match.hasMatch()) {
            port_ = match.captured(1).toInt();
            return true;
        }
    }
    error_ = QStringLiteral("the service printed no listening line");
    return false;
}

void ServiceProcess::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    // Waits up to 10 seconds for an orderly end before killing. After a kill, endedCleanly()
    // reports false.
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    port_ = 0;
}
