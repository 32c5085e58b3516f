#pragma once

#include "service_client.h"
#include "service_process.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>

// A running service in a fresh data folder, with the uploader's requests as helpers.
// Texts are given and returned as Windows-1250 bytes, as they travel.
// One photo of an album as the album's page shows it.
struct AlbumPhoto {
    qint64 id = 0;
    QString name;
    QString comment;
    QString keywords;
    QString category;
    QByteArray file; // the stored file, when asked for
};

class ServiceFixture {
public:
    // Starts the service; check ok() afterwards.
    explicit ServiceFixture(const QStringList& extraArguments = {});

    bool ok() const { return started_; }
    // Why the service did not start, or why logInDemo() or addAccounts() failed.
    QString errorText() const { return failure_.isEmpty() ? process_.errorText() : failure_; }
    int port() const { return process_.port(); }
    ServiceClient client() const { return ServiceClient(process_.port()); }
    QString dataDir() const { return dir_.path(); }
    ServiceProcess& process() { return process_; }
    bool restart(const QStringList& extraArguments = {});

    // Adds an account through the program's --add-account option; the
    // service must be stopped meanwhile.
    bool addAccount(const QByteArray& nick, const QByteArray& password);
    // Stops the service, adds the accounts (nick, password) and starts it again.
    bool addAccounts(const QList<std::pair<QByteArray, QByteArray>>& accounts);

    // Logs in "demo" (password "demo"), the account every new service has:
    // what most tests begin with. False when the service is not running or
    // refused; errorText() says which.
    bool logInDemo();
    // The session segment of the last logInDemo().
    const QByteArray& demoSession() const { return demo_; }

    QByteArray logIn(const QByteArray& nick, const QByteArray& password) const;
    ServiceReply createAlbum(const QByteArray& sid, const QByteArray& name,
                             const QByteArray& access = "1") const;
    // The identifier of the last album of that name in the nick's list, or 0.
    qint64 albumId(const QByteArray& nick, const QByteArray& name) const;
    ServiceReply upload(const QByteArray& sid, qint64 stamp, qint64 albumId,
                        const QByteArray& photo) const;
    QByteArray uploadDone(const QByteArray& sid, qint64 stamp) const;
    ServiceReply describe(const QByteArray& sid, qint64 photoId, const QByteArray& name,
                          const QByteArray& keywords, qint64 categoryId, qint64 albumId,
                          const QByteArray& comment = "") const;
    // The two figures of the data-limit answer; {-1, -1} when it is not two numbers.
    QPair<qint64, qint64> dataLimit(const QByteArray& sid) const;
    // A whole upload: upload, upload done and description; the photo's identifier or 0.
    qint64 uploadDescribed(const QByteArray& sid, qint64 stamp, qint64 albumId,
                           const QByteArray& name, const QByteArray& keywords = "",
                           qint64 categoryId = 0) const;
    // The album's photos as its page shows them to `sid`, in page order; with
    // `files`, each one's stored file as served.
    QList<AlbumPhoto> albumPhotos(const QByteArray& sid, qint64 albumId, bool files = false) const;
    // The password hash stored for an album, read from the service's database; empty when none.
    QByteArray storedAlbumPasswordHash(qint64 albumId) const;
    // Runs SQL on the database of the stopped service (to leave it as an older
    // service did); false when SQLite refuses it.
    bool changeDatabase(const char* sql) const;
    // The stored files of photos, pending or not.
    int storedFileCount() const;

private:
    QTemporaryDir dir_;
    ServiceProcess process_;
    bool started_ = false;
    QString failure_;
    QByteArray demo_;
};

// The stored file names that a page's <img> elements show, in page order.
QList<QByteArray> photoFilesShownBy(const QByteArray& html);
