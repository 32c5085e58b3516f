/*
 * Holds an inhibitor against suspend and idle through logind or the desktop portal, trying them in
 * an order that depends on the sandbox marker. hold() starts a new generation and ask() sends an
 * asynchronous Inhibit to the first holder whose bus is connected. answered() either keeps the
 * result or, on failure, moves on to the next holder. release() and the destructor bump the
 * generation and drop what is held, so an answer that arrives later is recognised as stale and
 * given back.
 */
#include "platform/desktop_bus/sleep_inhibitor.h"

#include "platform/desktop_bus/bus_connection.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <optional>

namespace platform {

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
// What the portal is asked to hold off: suspending (4) and the session going idle (8).
constexpr uint kPortalSuspendAndIdle = 4 | 8;

} // namespace

struct SleepInhibitor::State {
    explicit State(Parts p) : parts(std::move(p)) {}

    Parts parts;
    Holder holder = Holder::None;
    // Each hold() and release() starts a new one: an answer to an older
    // request is given back as it comes.
    quint64 generation = 0;
    std::optional<QDBusUnixFileDescriptor> lock; // logind's: the lock lasts while it is open
    QDBusObjectPath portalRequest;               // the portal's: closed to end it
    // The watchers are children of this object and their handlers use it as context, so destroying
    // the State drops any pending handler before it could reach a freed this.
    QObject context;                             // ends the answers' handlers with the state

    // The order is worked out again on each call, so a change to the marker file counts on the
    // next hold().
    QList<Holder> order() const {
        if (QFileInfo::exists(parts.sandboxMarker))
            return {Holder::Portal, Holder::Logind};
        return {Holder::Logind, Holder::Portal};
    }

    // index picks the holder to try and asked is the generation the attempt belongs to. An
    // unconnected bus is skipped without a request; when the list is exhausted, the holder falls
    // back to None. For example, outside a sandbox with no system bus, the portal is asked
    // straight away.
    void ask(qsizetype index, quint64 asked) {
        const QList<Holder> holders = order();
        if (index >= holders.size()) {
            holder = Holder::None;
            return;
        }
        const Holder candidate = holders[index];
        const DesktopBus& bus = candidate == Holder::Logind ? parts.system : parts.session;
        if (!bus.isConnected()) {
            ask(index + 1, asked);
            return;
        }
        QDBusMessage request;
        if (candidate == Holder::Logind) {
            request = QDBusMessage::createMethodCall(
                kLogindService, QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
            // The arguments are what, who, why and mode. "block" holds sleep and idle off outright
            // for as long as the descriptor is open.
            request << QStringLiteral("sleep:idle") << parts.who << parts.why
                    << QStringLiteral("block");
        } else {
            request = QDBusMessage::createMethodCall(
                kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
            // The first argument, the parent window, is left empty; the reason goes in the options
            // map.
            request << QString() << kPortalSuspendAndIdle
                    << QVariantMap{{QStringLiteral("reason"), parts.why}};
        }
        auto* watcher = new QDBusPendingCallWatcher(connectionOf(bus).asyncCall(request), &context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context,
                         [this, watcher, index, asked, candidate] {
                             watcher->deleteLater();
                             answered(*watcher, index, asked, candidate);
                         });
    }

    // A failure moves on to the next holder only while the attempt is still current. A logind
    // reply without a valid descriptor counts as a failure.
    void answered(const QDBusPendingCall& answer, qsizetype index, quint64 asked,
                  Holder candidate) {
        if (candidate == Holder::Logind) {
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = answer;
            if (reply.isError() || !reply.value().isValid()) {
                if (asked == generation)
                    ask(index + 1, asked);
                return;
            }
            // Released meanwhile: the descriptor closes as the reply goes.
            if (asked != generation)
                return;
            lock = reply.value();
        } else {
            const QDBusPendingReply<QDBusObjectPath> reply = answer;
            if (reply.isError()) {
                if (asked == generation)
                    ask(index + 1, asked);
                return;
            }
            // A portal inhibit granted after a release would otherwise stay in force, so it is
            // closed at once.
            if (asked != generation) {
                closePortalRequest(reply.value());
                return;
            }
            portalRequest = reply.value();
        }
        holder = candidate;
    }

    // An empty path means nothing is held by the portal, so no Close is sent.
    void closePortalRequest(const QDBusObjectPath& handle) {
        if (handle.path().isEmpty())
            return;
        connectionOf(parts.session)
            .send(QDBusMessage::createMethodCall(kPortalService, handle.path(),
                                                 QStringLiteral("org.freedesktop.portal.Request"),
                                                 QStringLiteral("Close")));
    }

    // Bumping the generation first makes every answer still in flight stale. Resetting lock closes
    // logind's descriptor, which ends that inhibitor.
    void giveBack() {
        ++generation;
        lock.reset();
        closePortalRequest(std::exchange(portalRequest, QDBusObjectPath()));
        holder = Holder::None;
    }
};

SleepInhibitor::SleepInhibitor(Parts parts) : state_(std::make_unique<State>(std::move(parts))) {}

SleepInhibitor::~SleepInhibitor() {
    state_->giveBack();
}

void SleepInhibitor::hold() {
    // Asking counts as busy too, so repeated hold() calls send only one request.
    if (state_->holder != Holder::None)
        return;
    state_->holder = Holder::Asking;
    state_->ask(0, ++state_->generation);
}

void SleepInhibitor::release() {
    state_->giveBack();
}

SleepInhibitor::Holder SleepInhibitor::holder() const {
    return state_->holder;
}

} // namespace platform
