#include "journal/sent_history.h"

#include "platform/store/durable_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace journal {

namespace {

// The number is the format: 2 holds content hashes of 16 bytes (XXH3). The
// hashes of format 1 (BLAKE2b, 32 bytes) know no photo any more: such a file,
// like any other that is not in this format, is read as empty and replaced
// at the next send, never read as hashes of the new kind.
const QByteArray kHeader = "snimora-nahravac odeslano 2\t";
// Far above kBound lines of about 60 bytes; a larger file is not this
// program's and is started afresh.
constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
constexpr qsizetype kHashHexLength = 2 * SentHistory::kHashBytes;
// The file is cut back to the newest kBound lines once it has this many more:
// not on every send of a long run.
constexpr int kSlack = SentHistory::kBound / 4;

bool isHex(const QByteArray& text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

QByteArray line(const QByteArray& hash, qint32 albumId, qint64 when) {
    return hash.toHex() + '\t' + QByteArray::number(albumId) + '\t' + QByteArray::number(when) +
           '\n';
}

} // namespace

SentHistory::SentHistory(QString folder, QString account) : account_(std::move(account)) {
    // One file per account, named by a hash of the nick: any nick makes a
    // plain file name, and the nick itself is in the file's first line.
    const QByteArray id =
        QCryptographicHash::hash(account_.toUtf8(), QCryptographicHash::Blake2b_256)
            .toHex()
            .left(32);
    path_ =
        folder + QStringLiteral("/odeslano-") + QString::fromLatin1(id) + QStringLiteral(".txt");
    read();
}

QByteArray SentHistory::header() const {
    return kHeader + QUrl::toPercentEncoding(account_) + '\n';
}

void SentHistory::read() {
    const QFileInfo info(path_);
    if (!info.isFile() || info.isSymLink() || info.size() > kMaxBytes)
        return;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(kMaxBytes + 1);
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() + '\n' != header())
        return;
    fileUsable_ = true;
    // The last piece is what follows the last line feed: empty, or a line an
    // end cut short, which is passed over like every other malformed line.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 3 || fields[0].size() != kHashHexLength || !isHex(fields[0]))
            continue;
        bool albumOk = false;
        bool whenOk = false;
        const qint32 album = fields[1].toInt(&albumOk);
        const qint64 when = fields[2].toLongLong(&whenOk);
        if (albumOk && whenOk)
            entries_.append({QByteArray::fromHex(fields[0]), album, when});
    }
    if (entries_.size() > kBound + kSlack) {
        entries_.remove(0, entries_.size() - kBound);
        rewrite();
    }
    rebuildIndex();
}

void SentHistory::remember(const Entry& entry) {
    qint64& anywhere = latestAnywhere_[entry.hash];
    anywhere = std::max(anywhere, entry.when);
    qint64& inAlbum = latestInAlbum_[{entry.hash, entry.albumId}];
    inAlbum = std::max(inAlbum, entry.when);
}

void SentHistory::rebuildIndex() {
    latestAnywhere_.clear();
    latestInAlbum_.clear();
    for (const Entry& entry : entries_)
        remember(entry);
}

bool SentHistory::rewrite() {
    QByteArray bytes = header();
    for (const Entry& entry : entries_)
        bytes += line(entry.hash, entry.albumId, entry.when);
    fileUsable_ = platform::makePrivateFolder(QFileInfo(path_).absolutePath()) &&
                  platform::replaceFileDurably(path_, bytes);
    return fileUsable_;
}

std::optional<QDateTime> SentHistory::sentTo(const QByteArray& hash, qint32 albumId) const {
    const auto it = latestInAlbum_.constFind({hash, albumId});
    if (it == latestInAlbum_.cend())
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*it, Qt::UTC);
}

std::optional<QDateTime> SentHistory::sentAnywhere(const QByteArray& hash) const {
    const auto it = latestAnywhere_.constFind(hash);
    if (it == latestAnywhere_.cend())
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*it, Qt::UTC);
}

void SentHistory::record(const QByteArray& hash, qint32 albumId, const QDateTime& when) {
    if (hash.size() != kHashBytes)
        return;
    const Entry entry{hash, albumId, when.toSecsSinceEpoch()};
    entries_.append(entry);
    remember(entry);
    if (entries_.size() > kBound + kSlack) {
        entries_.remove(0, entries_.size() - kBound);
        rebuildIndex();
        rewrite();
        return;
    }
    if (!fileUsable_ || !QFileInfo(path_).isFile()) {
        rewrite();
        return;
    }
    if (!platform::appendLineDurably(path_, line(hash, albumId, entry.when)))
        fileUsable_ = false;
}

} // namespace journal
