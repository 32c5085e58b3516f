#include "tests/support/private_bus.h"

#include <QFile>

namespace testing_support {

namespace {

// Everyone may own any name and talk to anyone; no service is ever started
// by the bus itself.
const char* const kConfiguration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateBus::PrivateBus() {
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString configuration = folder_.filePath(QStringLiteral("bus.conf"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QString::fromLatin1(kConfiguration).arg(folder_.path()).toUtf8()) < 0) {
        failure_ = QStringLiteral("cannot write ") + configuration;
        return;
    }
    file.close();
    // The daemon's complaints (it may not raise its descriptor limit) stay out of the test's
    // output.
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.setStandardErrorFile(QProcess::nullDevice());
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(10000)) {
        failure_ = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
        return;
    }
    while (!daemon_.canReadLine() && daemon_.state() == QProcess::Running)
        daemon_.waitForReadyRead(10000);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        failure_ = QStringLiteral("dbus-daemon gave no address");
}

PrivateBus::~PrivateBus() {
    for (const QString& name : connections_)
        QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
}

// Names are per process: a bus of an earlier test function must not lend
// its connection to this one.
QString PrivateBus::qualified(const QString& name) const {
    const QString full = name + QLatin1Char('@') + address_;
    if (!connections_.contains(full))
        connections_.append(full);
    return full;
}

QDBusConnection PrivateBus::connection(const QString& name) const {
    return QDBusConnection::connectToBus(address_, qualified(name));
}

platform::DesktopBus PrivateBus::desktopBus(const QString& name) const {
    return platform::DesktopBus::atAddress(address_, qualified(name));
}

} // namespace testing_support
