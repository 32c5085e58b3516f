#include "tests/support/launcher_listener.h"

namespace testing_support {

LauncherListener::LauncherListener(QDBusConnection bus) {
    // Any sender, any path: the docks listen the same way.
    listening_ =
        bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                    QStringLiteral("Update"), this, SLOT(onUpdate(QString, QVariantMap)));
}

void LauncherListener::onUpdate(const QString& applicationUri, const QVariantMap& properties) {
    updates_.append({applicationUri, properties});
}

} // namespace testing_support
