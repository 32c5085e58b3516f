#include "platform/secrets/key_file_source.h"

#include "platform/store/file_descriptor.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString refusal(const QString& path, const QString& why) {
    return QStringLiteral("Soubor s klíčem k heslům %1 %2")
        .arg(QDir::toNativeSeparators(path), why);
}

// The rules a key file must keep before its key is used.
std::optional<QString> unsafeBecause(const struct stat& info) {
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("není obyčejný soubor.");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("patří jinému uživateli.");
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("mohou číst nebo měnit i jiní uživatelé. Hesla uložená s ním "
                              "nejsou v bezpečí; soubor smažte a hesla zadejte znovu.");
    if (info.st_size != static_cast<off_t>(kSealingKeySize))
        return QStringLiteral("je poškozený.");
    return std::nullopt;
}

// Repeats a read or write until all of the key has moved; step(done) moves
// the rest from offset done on.
template <typename Step> bool moveWholeKey(Step step) {
    std::size_t done = 0;
    while (done < kSealingKeySize) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

KeyFileSource::KeyFileSource(QString path) : path_(std::move(path)) {}

QString KeyFileSource::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Kestrava/Zorvik/klic-hesel");
}

KeyLookup KeyFileSource::find() {
    const QByteArray local = QFile::encodeName(path_);
    // No link is followed and nothing can make the open wait (a pipe).
    const FileDescriptor file(
        ::open(local.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        if (errno == ENOENT)
            return KeyLookup::absent();
        if (errno == ELOOP)
            return KeyLookup::unavailable(refusal(path_, QStringLiteral("je odkaz.")));
        return KeyLookup::unavailable(
            refusal(path_, QStringLiteral("nelze přečíst: %1.")
                               .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return KeyLookup::unavailable(refusal(path_, QStringLiteral("nelze přečíst.")));
    if (const std::optional<QString> why = unsafeBecause(info))
        return KeyLookup::unavailable(refusal(path_, *why));
    SealingKey key;
    if (!moveWholeKey([&](std::size_t done) {
            return ::read(file.get(), key.data() + done, kSealingKeySize - done);
        }))
        return KeyLookup::unavailable(refusal(path_, QStringLiteral("je poškozený.")));
    return KeyLookup::found(key);
}

KeyLookup KeyFileSource::create() {
    const QFileInfo target(path_);
    if (!QDir().mkpath(target.absolutePath()))
        return KeyLookup::unavailable(
            refusal(path_, QStringLiteral("nelze vytvořit: složku %1 nelze založit.")
                               .arg(QDir::toNativeSeparators(target.absolutePath()))));

    // The key is written whole under a temporary name and then linked to its
    // own name, which fails if another copy of the program got there first:
    // nobody ever reads half a key, and nobody overwrites a key in use.
    QByteArray temporary = QFile::encodeName(path_ + QStringLiteral(".XXXXXX"));
    const FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC)); // mode 0600
    if (!file.isOpen())
        return KeyLookup::unavailable(
            refusal(path_, QStringLiteral("nelze vytvořit: %1.")
                               .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    const SealingKey key = SealingKey::random();
    const bool written = ::fchmod(file.get(), S_IRUSR | S_IWUSR) == 0 &&
                         moveWholeKey([&](std::size_t done) {
                             return ::write(file.get(), key.data() + done, kSealingKeySize - done);
                         }) &&
                         ::fsync(file.get()) == 0;
    const int linked = written ? ::link(temporary.constData(), QFile::encodeName(path_)) : -1;
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (!written)
        return KeyLookup::unavailable(refusal(path_, QStringLiteral("nelze zapsat.")));
    if (linked != 0) {
        if (linkError == EEXIST)
            return find();
        return KeyLookup::unavailable(
            refusal(path_, QStringLiteral("nelze vytvořit: %1.")
                               .arg(QString::fromLocal8Bit(std::strerror(linkError)))));
    }
    return KeyLookup::found(key);
}

} // namespace platform
