/*
 * Drives a service started in a temporary data folder the way the uploader does, so tests can log
 * in, create albums, upload and describe photos, and then read back what the service stored. Each
 * request helper builds a new ServiceClient on the current port, so after restart() or
 * addAccounts() the helpers reach the new process. Account changes need the service stopped:
 * addAccounts() stops it, runs the program's --add-account once per account and starts it again.
 * The reading helpers parse the service's answers loosely (tab-separated lists, HTML fragments),
 * and the database helpers open the SQLite file in the data folder directly.
 */
#include "service_fixture.h"

#include "upload_body.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <sqlite3.h>

ServiceFixture::ServiceFixture(const QStringList& extraArguments) {
    // dir_ is checked first so that no process is started when the temporary folder could not be
    // made; ok() then reports false.
    started_ = dir_.isValid() && process_.start(dir_.path(), extraArguments);
}

bool ServiceFixture::restart(const QStringList& extraArguments) {
    // Stopping first frees the port and the database before a new process with other arguments
    // takes the same data folder.
    process_.stop();
    started_ = process_.start(dir_.path(), extraArguments);
    return started_;
}

bool ServiceFixture::addAccount(const QByteArray& nick, const QByteArray& password) {
    QProcess adder;
    // The nick goes in as an argument and the password on standard input, followed by a newline;
    // closing the write channel ends the input so the program does not wait for more.
    adder.start(ServiceProcess::programPath(),
                {"--data-dir", dir_.path(), "--add-account", QString::fromUtf8(nick)});
    adder.write(password + "\n");
    adder.closeWriteChannel();
    // Succeeds only when the program ended on its own within 30 seconds with exit code 0; a crash
    // or a timeout counts as failure.
    return adder.waitForFinished(30000) && adder.exitStatus() == QProcess::NormalExit &&
           adder.exitCode() == 0;
}

bool ServiceFixture::addAccounts(const QList<std::pair<QByteArray, QByteArray>>& accounts) {
    // The running service is stopped before any account is written, because addAccount() needs the
    // data folder to itself. On a failure the service stays stopped and failure_ names the nick.
    process_.stop();
    for (const auto& [nick, password] : accounts) {
        if (!addAccount(nick, password)) {
            failure_ =
                QStringLiteral("The account %1 could not be added.").arg(QString::fromUtf8(nick));
            return false;
        }
    }
    // The service comes back without the extra arguments it may first have been started with.
    return restart();
}

bool ServiceFixture::logInDemo() {
    if (!started_)
        return false;
    // demo_ is overwritten even when the login fails, so demoSession() is empty after a refused
    // login.
    demo_ = logIn("demo", "demo");
    if (demo_.isEmpty())
        failure_ = QStringLiteral("The service refused the login of demo.");
    return !demo_.isEmpty();
}

QByteArray ServiceFixture::logIn(const QByteArray& nick, const QByteArray& password) const {
    return client().logIn(nick, password);
}

ServiceReply ServiceFixture::createAlbum(const QByteArray& sid, const QByteArray& name,
                                         const QByteArray& access) const {
    // The name is form-encoded from its Windows-1250 bytes, but access is appended as it is, so
    // callers can pass extra fields such as "8&pass=..." inside it. The trailing CRLF is sent as
    // part of the body.
    const QByteArray body = "name=" + formEncoded(name) + "&comment=&access_default=" + access +
                            "&_Button_Send=Odeslat\r\n";
    return client().post("/" + sid + "/ealbum.php", body, "application/x-www-form-urlencoded",
                         {"Accept-Charset: windows-1250"});
}

qint64 ServiceFixture::albumId(const QByteArray& nick, const QByteArray& name) const {
    // The export list is read line by line as "id<TAB>name"; lines without a tab, or with the tab
    // first, are skipped.
    const ServiceReply reply = client().get("/export/alba.php?nick=" + nick,
                                            {"Accept-Charset: windows-1250", "Accept-Encoding: s"});
    qint64 id = 0;
    for (const QByteArray& line : reply.body.split('\n')) {
        const auto tab = line.indexOf('\t');
        // There is no break, so when several albums share the name the last matching line wins:
        // lines "3\tA" and "7\tA" give 7.
        if (tab > 0 && line.mid(tab + 1) == name) {
            id = line.left(tab).toLongLong();
        }
    }
    return id;
}

ServiceReply ServiceFixture::upload(const QByteArray& sid, qint64 stamp, qint64 albumId,
                                    const QByteArray& photo) const {
    // The same stamp goes into the target's sessid, the multipart body and its content type;
    // uploadDone() must later be called with it too.
    return client().post("/" + sid + "/cgi-bin/upload.cgi?sessid=" + QByteArray::number(stamp),
                         uploadBody(stamp, 0, ".png", photo, albumId), uploadContentType(stamp),
                         {"Accept-Encoding: gzip,deflate"});
}

QByteArray ServiceFixture::uploadDone(const QByteArray& sid, qint64 stamp) const {
    const ServiceReply reply =
        client().get("/" + sid + "/uploaddone.php?sessid=" + QByteArray::number(stamp) +
                     "&mes=201&redir=1&step=1&uploader=1");
    // The body comes back only on 200. Any other status becomes text such as "status 403", which
    // uploadDescribed() parses to 0.
    return reply.status == 200 ? reply.body
                               : QByteArray("status ") + QByteArray::number(reply.status);
}

ServiceReply ServiceFixture::describe(const QByteArray& sid, qint64 photoId, const QByteArray& name,
                                      const QByteArray& keywords, qint64 categoryId, qint64 albumId,
                                      const QByteArray& comment) const {
    // Every field travels in the query of a GET: name, comment and keywords are form-encoded, and
    // access1 is fixed to 1.
    return client().get("/" + sid + "/ephoto.php?pid=" + QByteArray::number(photoId) +
                            "&name=" + formEncoded(name) + "&comment=" + formEncoded(comment) +
                            "&keywords=" + formEncoded(keywords) +
                            "&access1=1&id_category=" + QByteArray::number(categoryId) +
                            "&id_album=" + QByteArray::number(albumId) + "&_Button_Send=1",
                        {"Accept-Charset: windows-1250"});
}

QPair<qint64, qint64> ServiceFixture::dataLimit(const QByteArray& sid) const {
    const ServiceReply reply = client().get("/" + sid + "/export/limit.php");
    // simplified() trims the answer and collapses its whitespace, so "1200 5000\n" becomes two
    // tokens. Anything else, or a status other than 200, yields {-1, -1}.
    const QList<QByteArray> tokens = reply.body.simplified().split(' ');
    if (reply.status != 200 || tokens.size() != 2) {
        return {-1, -1};
    }
    return {tokens.at(0).toLongLong(), tokens.at(1).toLongLong()};
}

qint64 ServiceFixture::uploadDescribed(const QByteArray& sid, qint64 stamp, qint64 albumId,
                                       const QByteArray& name, const QByteArray& keywords,
                                       qint64 categoryId) const {
    // Each step stops at the first failure with 0, so the caller cannot tell which step failed.
    if (upload(sid, stamp, albumId, samplePng()).status != 200) {
        return 0;
    }
    const qint64 photoId = uploadDone(sid, stamp).toLongLong();
    if (photoId <= 0) {
        return 0;
    }
    const auto status = describe(sid, photoId, name, keywords, categoryId, albumId).status;
    // The description counts as accepted on either a redirect or a plain 200.
    return status == 302 || status == 200 ? photoId : 0;
}

int ServiceFixture::storedFileCount() const {
    // Counts the entries directly in the photos subfolder, hidden files excluded. Finished files
    // and leftovers such as .part files both count.
    return static_cast<int>(QDir(dir_.path() + "/photos").entryList(QDir::Files).size());
}

namespace {

// The text between the first `before` and the next `after`; empty when `before` is not there.
QString between(const QString& text, const QString& before, const QString& after) {
    // If `after` is missing, indexOf gives -1 and mid gets a negative length, which returns the
    // rest of the text. between("a=1;b", "a=", ";") gives "1".
    const qsizetype start = text.indexOf(before);
    if (start < 0)
        return {};
    const qsizetype from = start + before.size();
    return text.mid(from, text.indexOf(after, from) - from);
}

} // namespace

QList<AlbumPhoto> ServiceFixture::albumPhotos(const QByteArray& sid, qint64 albumId,
                                              bool files) const {
    const ServiceReply page =
        client().get("/" + sid + "/photos.php?aid=" + QByteArray::number(albumId));
    // Splitting on the opening of each photo item leaves the page head in items[0], so the loop
    // starts at 1. Each piece runs up to the next item and is searched for the fields.
    const QStringList items =
        QString::fromUtf8(page.body).split(QStringLiteral("<li class=\"photo\""));
    const QString endOfDiv = QStringLiteral("</div>");
    QList<AlbumPhoto> photos;
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QString& item = items[i];
        AlbumPhoto photo;
        // A missing id gives empty text and so id 0; missing fields stay empty.
        photo.id = between(item, QStringLiteral(" id=\"photo-"), QStringLiteral("\"")).toLongLong();
        photo.name = between(item, QStringLiteral("<div class=\"name\">"), endOfDiv);
        photo.comment = between(item, QStringLiteral("<div class=\"comment\">"), endOfDiv);
        photo.keywords = between(item, QStringLiteral("Klíčová slova: "), endOfDiv);
        photo.category = between(item, QStringLiteral("Kategorie: "), endOfDiv);
        // With files, each <img> source is fetched as served, one more request per photo, with no
        // extra headers.
        if (files)
            photo.file =
                client()
                    .get(
                        between(item, QStringLiteral("<img src=\""), QStringLiteral("\"")).toUtf8())
                    .body;
        photos.append(photo);
    }
    return photos;
}

QList<QByteArray> photoFilesShownBy(const QByteArray& html) {
    // The pattern is static so it is compiled once. It takes only names of 32 lowercase hex digits
    // with a lowercase extension after a path ending in /photo/, and captures just the name.
    static const QRegularExpression image(
        QStringLiteral("<img src=\"[^\"]*/photo/([0-9a-f]{32}\\.[a-z]+)\""));
    QList<QByteArray> files;
    auto matches = image.globalMatch(QString::fromUtf8(html));
    while (matches.hasNext()) {
        files.append(matches.next().captured(1).toUtf8());
    }
    return files;
}

bool ServiceFixture::changeDatabase(const char* sql) const {
    const QByteArray path = QDir(dataDir()).filePath("snimora.sqlite").toUtf8();
    sqlite3* db = nullptr;
    // The database is opened read-write without create, so a missing file fails instead of
    // producing an empty database. The SQL runs only if the open succeeded.
    bool done =
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on every path, including a failed open, where SQLite may still have handed back a
    // handle that must be released.
    sqlite3_close(db);
    return done;
}

QByteArray ServiceFixture::storedAlbumPasswordHash(qint64 albumId) const {
    const QByteArray path = QDir(dataDir()).filePath("snimora.sqlite").toUtf8();
    sqlite3* db = nullptr;
    QByteArray hash;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        // The ?1 parameter is bound from albumId. No row, or a NULL column, leaves the hash empty.
        sqlite3_prepare_v2(db, "SELECT password_hash FROM albums WHERE id = ?1", -1, &row, nullptr);
        sqlite3_bind_int64(row, 1, albumId);
        if (sqlite3_step(row) == SQLITE_ROW)
            hash = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return hash;
}
