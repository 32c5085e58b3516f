#include "platform/secrets/keyring_key_source.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QThread>
#include <future>
#include <memory>

namespace platform {

namespace {

const QString kService = QStringLiteral("Snimora nahrávač");
const QString kEntry = QStringLiteral("klíč k zapamatovaným heslům");

QString noAnswer() {
    return QStringLiteral("Klíčenka prostředí neodpověděla včas.");
}

KeyringReply replyOf(QKeychain::Job* job) {
    KeyringReply reply;
    switch (job->error()) {
    case QKeychain::NoError:
        reply.outcome = KeyringReply::Outcome::Done;
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
            reply.data = read->binaryData();
        break;
    case QKeychain::EntryNotFound:
        reply.outcome = KeyringReply::Outcome::NotFound;
        break;
    default:
        reply.outcome = KeyringReply::Outcome::Failed;
        reply.error =
            QStringLiteral("Klíčenka prostředí není k dispozici (%1).").arg(job->errorString());
        break;
    }
    return reply;
}

// The job is made on the keyring's thread, which it belongs to from then on.
std::optional<KeyringReply> runJob(std::chrono::milliseconds timeLimit,
                                   std::function<QKeychain::Job*()> makeJob) {
    return askWithin(timeLimit, [makeJob](std::function<void(KeyringReply)> reply) {
        QKeychain::Job* job = makeJob();
        job->setAutoDelete(true);
        job->setInsecureFallback(false); // never a secret in a plain settings file
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [reply](QKeychain::Job* done) { reply(replyOf(done)); });
        job->start();
    });
}

// Only a desktop session has a keyring; without its message bus QtDBus would
// try to start one of its own.
bool hasSessionBus() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
#else
    return true;
#endif
}

} // namespace

std::optional<KeyringReply>
askWithin(std::chrono::milliseconds timeLimit,
          std::function<void(std::function<void(KeyringReply)> reply)> request) {
    if (!QCoreApplication::instance())
        return std::nullopt;
    // One thread for every keyring request of the run: the keyring's client
    // libraries keep their connection tied to the thread that opened it. It is
    // never stopped (a request may hang in it for good) and ends with the
    // process.
    static QObject* const keyringThread = [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("klicenka"));
        auto* context = new QObject;
        context->moveToThread(thread);
        thread->start();
        return context;
    }();

    auto promise = std::make_shared<std::promise<KeyringReply>>();
    std::future<KeyringReply> answer = promise->get_future();
    auto answered = std::make_shared<std::once_flag>();
    QMetaObject::invokeMethod(keyringThread, [request, promise, answered] {
        request([promise, answered](KeyringReply reply) {
            std::call_once(*answered, [&] { promise->set_value(std::move(reply)); });
        });
    });
    if (answer.wait_for(timeLimit) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

KeyringKeySource::KeyringKeySource(std::chrono::milliseconds timeLimit) : timeLimit_(timeLimit) {}

KeyLookup KeyringKeySource::find() {
    if (!hasSessionBus())
        return KeyLookup::unavailable(QStringLiteral("Klíčenka prostředí není k dispozici."));
    const std::optional<KeyringReply> reply = runJob(timeLimit_, [] {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(kEntry);
        return job;
    });
    if (!reply)
        return KeyLookup::unavailable(noAnswer());
    switch (reply->outcome) {
    case KeyringReply::Outcome::NotFound:
        return KeyLookup::absent();
    case KeyringReply::Outcome::Failed:
        return KeyLookup::unavailable(reply->error);
    case KeyringReply::Outcome::Done:
        break;
    }
    // Anything but a key of ours is not used: it could be someone else's entry.
    if (reply->data.size() != static_cast<qsizetype>(kSealingKeySize))
        return KeyLookup::unavailable(QStringLiteral(
            "Klíčenka prostředí obsahuje pod jménem programu něco jiného než klíč."));
    SealingKey key;
    std::copy(reply->data.cbegin(), reply->data.cend(), key.data());
    return KeyLookup::found(key);
}

KeyLookup KeyringKeySource::create() {
    if (!hasSessionBus())
        return KeyLookup::unavailable(QStringLiteral("Klíčenka prostředí není k dispozici."));
    const SealingKey key = SealingKey::random();
    const QByteArray bytes(reinterpret_cast<const char*>(key.data()),
                           static_cast<qsizetype>(kSealingKeySize));
    const std::optional<KeyringReply> reply = runJob(timeLimit_, [bytes] {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setKey(kEntry);
        job->setBinaryData(bytes);
        return job;
    });
    if (!reply)
        return KeyLookup::unavailable(noAnswer());
    if (reply->outcome != KeyringReply::Outcome::Done)
        return KeyLookup::unavailable(reply->error);
    return KeyLookup::found(key);
}

} // namespace platform
