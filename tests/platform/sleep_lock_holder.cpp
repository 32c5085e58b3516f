// Holds the machine awake through logind on the bus it is given and says so
// on its output, then waits to be killed: the test sees the lock end with it.
#include "platform/desktop_bus/sleep_inhibitor.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    platform::SleepInhibitor inhibitor(
        {platform::DesktopBus::atAddress(QString::fromLocal8Bit(argv[1]), QStringLiteral("holder")),
         {},
         QStringLiteral("holder"),
         QStringLiteral("test"),
         QStringLiteral("/nonexistent")});
    inhibitor.hold();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (inhibitor.holder() == platform::SleepInhibitor::Holder::Logind) {
            QTextStream(stdout) << "held" << Qt::endl;
            look.stop();
        }
    });
    look.start(10);
    return application.exec();
}
