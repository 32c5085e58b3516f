/*
 * Writes, appends to and removes small state files so that each change reaches the disk before the
 * call returns. Every write goes through writeAll and is followed by fsync on the file. Whenever a
 * name is added to or removed from a folder, syncFolderOf flushes that folder too. Errors become
 * text through systemError, which reads errno, so it must be called before any other system call
 * that could change errno.
 */
#include "platform/store/durable_file.h"

#include "platform/store/file_descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(const QString& what, const QString& path) {
    return QStringLiteral("%1 %2: %3")
        .arg(what, QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
}

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// write may take fewer bytes than asked, so the loop advances by what was written; an interrupted
// call is retried, and a zero or failed write ends it with false.
bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The folder's entry for the file reaches the disk only when the folder
// itself is flushed.
void syncFolderOf(const QString& path) {
    const FileDescriptor folder(
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen())
        ::fsync(folder.get());
}

} // namespace

bool replaceFileDurably(const QString& path, const QByteArray& content,
                        const std::function<void()>& beforeRename, QString* error) {
    const QString fresh = path + QStringLiteral(".new");
    const QByteArray freshName = QFile::encodeName(fresh);
    {
        // A link planted under the new file's name is not followed; what an
        // earlier end left there is overwritten.
        const FileDescriptor file(::open(
            freshName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.isOpen())
            return fail(error, systemError(QStringLiteral("Nelze zapsat soubor"), fresh));
        if (!writeAll(file.get(), content.constData(), content.size()) ||
            ::fsync(file.get()) != 0) {
            // The message is built before unlink, so that errno still names the write or fsync
            // failure.
            const QString text = systemError(QStringLiteral("Nelze zapsat soubor"), fresh);
            ::unlink(freshName.constData());
            return fail(error, text);
        }
    }
    if (beforeRename)
        beforeRename();
    if (::rename(freshName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString text = systemError(QStringLiteral("Nelze přejmenovat soubor"), fresh);
        ::unlink(freshName.constData());
        return fail(error, text);
    }
    syncFolderOf(path);
    return true;
}

bool appendLineDurably(const QString& path, const QByteArray& line, QString* error,
                       bool mustExist) {
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(),
               O_RDWR | O_APPEND | (mustExist ? 0 : O_CREAT) | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return fail(error, systemError(QStringLiteral("Nelze zapsat soubor"), path));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return fail(error, systemError(QStringLiteral("Nelze zapsat soubor"), path));
    QByteArray bytes = line;
    // Reads the last byte. For a file holding "a", a line feed and "b" (size 3) it is 'b', so a
    // line feed goes before the new line; a failed read keeps '\n' and adds nothing.
    if (info.st_size > 0) {
        char last = '\n';
        if (::pread(file.get(), &last, 1, info.st_size - 1) == 1 && last != '\n')
            bytes.prepend('\n');
    }
    // An existing empty file counts as new too, so the folder is flushed for it as well.
    const bool created = info.st_size == 0;
    if (!writeAll(file.get(), bytes.constData(), bytes.size()) || ::fsync(file.get()) != 0)
        return fail(error, systemError(QStringLiteral("Nelze zapsat soubor"), path));
    if (created)
        syncFolderOf(path);
    return true;
}

bool removeFileDurably(const QString& path) {
    // A name that is already gone counts as success; any other unlink error gives false.
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return errno == ENOENT;
    syncFolderOf(path);
    return true;
}

bool makePrivateFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    // mkdir fails when a folder appeared there meanwhile, so a folder existing afterwards still
    // counts as success; the 0700 mode applies only to a folder made here.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

} // namespace platform
