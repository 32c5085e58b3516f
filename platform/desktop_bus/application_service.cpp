/*
 * Turns the program into one instance per session over the session bus. ApplicationAdaptor
 * receives the freedesktop.org Application calls from other starts and re-emits each one as a
 * signal of its ApplicationService, carrying the activation token read from platform_data. A new
 * start calls claim() first, which registers the object and then the bus name. If the name is
 * already held, the start calls handOver(), which sends Activate or Open to the owner with the
 * token packed under the same two keys the adaptor reads back.
 */
#include "platform/desktop_bus/application_service.h"

#include "platform/desktop_bus/application_adaptor.h"
#include "platform/desktop_bus/bus_connection.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

namespace platform {

namespace {

const QString kApplicationInterface = QStringLiteral("org.freedesktop.Application");
// The keys of platform_data that carry the token: the Wayland one and the X11 one.
const QString kWaylandTokenKey = QStringLiteral("activation-token");
const QString kX11TokenKey = QStringLiteral("desktop-startup-id");

// A key that is missing gives an empty QString, so a call without platform_data yields a token
// with both parts empty.
ActivationToken tokenIn(const QVariantMap& platformData) {
    return {platformData.value(kWaylandTokenKey).toString(),
            platformData.value(kX11TokenKey).toString()};
}

// Empty parts are left out, so the receiving tokenIn() reads them back as empty, just as it would
// from a caller that sent none.
QVariantMap platformDataOf(const ActivationToken& token) {
    QVariantMap data;
    if (!token.wayland.isEmpty())
        data.insert(kWaylandTokenKey, token.wayland);
    if (!token.x11.isEmpty())
        data.insert(kX11TokenKey, token.x11);
    return data;
}

} // namespace

// The adaptor is a child of the service, so it is deleted with it. Once claim() registers the
// object with ExportAdaptors, its public slots answer at the service's object path.
ApplicationAdaptor::ApplicationAdaptor(ApplicationService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

void ApplicationAdaptor::Activate(const QVariantMap& platform_data) {
    emit service_->activated(tokenIn(platform_data));
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap& platform_data) {
    // Only files of this machine: anything else has no path a photo could be read from.
    QStringList files;
    for (const QString& uri : uris) {
        // StrictMode makes a malformed URI invalid rather than letting QUrl repair it into some
        // other address.
        const QUrl url(uri, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url.toLocalFile());
    }
    if (files.isEmpty())
        emit service_->activated(tokenIn(platform_data));
    else
        emit service_->filesOpened(files, tokenIn(platform_data));
}

void ApplicationAdaptor::ActivateAction(const QString& action_name, const QVariantList& parameter,
                                        const QVariantMap& platform_data) {
    Q_UNUSED(action_name);
    Q_UNUSED(parameter);
    emit service_->activated(tokenIn(platform_data));
}

// The adaptor is created here, so it already exists whenever claim() exports this object.
ApplicationService::ApplicationService(DesktopBus session, const QString& busName, QObject* parent)
    : QObject(parent), session_(std::move(session)), busName_(busName) {
    new ApplicationAdaptor(this);
}

// Only what claim() succeeded in registering is undone, and only while the bus is still there to
// hear it.
ApplicationService::~ApplicationService() {
    if (!registered_ || !session_.isConnected())
        return;
    QDBusConnection bus = connectionOf(session_);
    bus.unregisterObject(objectPath(busName_));
    bus.unregisterService(busName_);
}

// D-Bus object paths allow only letters, digits and underscores between slashes. So "cz.ex.my-app"
// becomes "/cz/ex/my_app".
QString ApplicationService::objectPath(const QString& busName) {
    QString path = QLatin1Char('/') + busName;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

ApplicationService::Claim ApplicationService::claim() {
    if (registered_)
        return Claim::Ours;
    if (!session_.isConnected())
        return Claim::NoBus;
    QDBusConnection bus = connectionOf(session_);
    // The object first: a start that finds the name taken may call at once.
    if (!bus.registerObject(objectPath(busName_), this, QDBusConnection::ExportAdaptors))
        return Claim::NoBus;
    // DontQueueService makes a taken name come back as ServiceNotRegistered at once instead of
    // waiting in the queue. DontAllowReplacement keeps a later start from taking the name away.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(busName_, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        registered_ = true;
        return Claim::Ours;
    }
    // Without this, the path would stay registered to an object that never got the name, and a
    // second claim() could not register it again.
    bus.unregisterObject(objectPath(busName_));
    // An invalid reply means the bus itself failed, which counts as NoBus rather than Taken.
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceNotRegistered)
        return Claim::Taken;
    return Claim::NoBus;
}

bool ApplicationService::handOver(const QStringList& files, const ActivationToken& token,
                                  std::chrono::milliseconds timeLimit) const {
    if (!session_.isConnected())
        return false;
    QDBusMessage request;
    if (files.isEmpty()) {
        request = QDBusMessage::createMethodCall(busName_, objectPath(busName_),
                                                 kApplicationInterface, QStringLiteral("Activate"));
        request << platformDataOf(token);
    } else {
        QStringList uris;
        for (const QString& file : files)
            uris.append(QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded()));
        request = QDBusMessage::createMethodCall(busName_, objectPath(busName_),
                                                 kApplicationInterface, QStringLiteral("Open"));
        request << uris << platformDataOf(token);
    }
    // Started by D-Bus itself the program would come without its files.
    request.setAutoStartService(false);
    // Blocks for at most timeLimit. A timeout or a D-Bus error comes back as an ErrorMessage, and
    // the function then returns false.
    const QDBusMessage reply =
        connectionOf(session_).call(request, QDBus::Block, static_cast<int>(timeLimit.count()));
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace platform
