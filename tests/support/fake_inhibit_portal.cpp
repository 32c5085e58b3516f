/*
 * Serves the portal's Inhibit method on the test's bus. Each call records its flags and options
 * and registers a request object under a numbered handle. That handle counts as active until the
 * object's Close slot removes it.
 */
#include "tests/support/fake_inhibit_portal.h"

namespace testing_support {

namespace {
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
}

FakeInhibitPortal::FakeInhibitPortal(QDBusConnection bus) : bus_(bus) {
    // Registered only if both steps succeed; the service name is not claimed when the object
    // cannot be registered.
    registered_ = bus_.registerObject(kPortalPath, this, QDBusConnection::ExportAllSlots) &&
                  bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

FakeInhibitPortal::~FakeInhibitPortal() {
    bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    // UnregisterTree also takes down the request objects registered below the portal path.
    bus_.unregisterObject(kPortalPath, QDBusConnection::UnregisterTree);
}

QDBusObjectPath FakeInhibitPortal::Inhibit(const QString& window, uint flags,
                                           const QVariantMap& options) {
    Q_UNUSED(window);
    flags_.append(flags);
    options_.append(options);
    // Handles count from 1, so the first call gets a handle ending in /request/test/t1.
    const QString handle = kPortalPath + QStringLiteral("/request/test/t%1").arg(++made_);
    // The request object is parented to the portal, so it is deleted along with the portal.
    bus_.registerObject(handle, new FakePortalRequest(*this, handle),
                        QDBusConnection::ExportAllSlots);
    active_.insert(handle);
    return QDBusObjectPath(handle);
}

} // namespace testing_support
