#pragma once

#include <QProcess>
#include <QStringList>

// The service program, started on a free port of 127.0.0.1 with a data folder of the test's.
class ServiceProcess {
public:
    ServiceProcess() = default;
    ~ServiceProcess() { stop(); }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // False (with the reason in errorText()) when it did not come up within a few seconds.
    // The request log goes to the test's own output, or to `errorLogFile` when one is named.
    bool start(const QString& dataDir, const QStringList& extraArguments = {},
               const QString& errorLogFile = {});
    // Stops it the way a user does (SIGTERM) and waits for the end.
    void stop();

    int port() const { return port_; }
    qint64 pid() const { return process_.processId(); }
    QString errorText() const { return error_; }
    // After stop(): it ended by itself on the signal, with exit code 0.
    bool endedCleanly() const {
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    static QString programPath();

private:
    QProcess process_;
    int port_ = 0;
    QString error_;
};
