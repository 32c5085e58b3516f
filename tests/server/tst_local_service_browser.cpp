/*
 * Runs a headless browser against the service's album page after an upload. It checks that the
 * rendered page shows the album title, the photo's id, and its name and keywords converted from
 * Windows-1250, and that the stored file the page shows is then served. The test is skipped when
 * no browser executable is found.
 */
#include "service_fixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A real browser opens the album page after an upload and sees the photo and its name.
class LocalServiceBrowserTest : public QObject {
    Q_OBJECT

    static QString chromium() {
        // Tries the two executable names in turn; the result is empty when neither is on PATH.
        const QString path = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        return path.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("chromium-browser"))
                              : path;
    }

    static QByteArray dumpDom(const QString& browser, const QString& url) {
        // The browser keeps its profile, caches and crash reports in a
        // folder of the test's, whoever runs it.
        QTemporaryDir profile;
        // HOME and the XDG folders point into the temporary profile so the browser writes nothing
        // to the user's own folders. The profile is removed when dumpDom returns.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), profile.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath("config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), profile.filePath("cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath("data"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // --dump-dom prints the loaded page's DOM to standard output. The other flags turn off
        // first-run screens, sync, updates and the browser's background requests.
        process.start(browser,
                      {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                       "--no-first-run", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync",
                       "--user-data-dir=" + profile.filePath("profile"), "--dump-dom", url});
        // A browser still running after 60 seconds is killed and yields an empty DOM, so the first
        // check below fails.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return process.readAllStandardOutput();
    }

private slots:
    void albumPageShowsUploadedPhoto() {
        const QString browser = chromium();
        if (browser.isEmpty()) {
            QSKIP("chromium is not installed");
        }
        ServiceFixture service;
        QVERIFY2(service.logInDemo(), qPrintable(service.errorText()));
        const QByteArray sid = service.demoSession();
        const qint64 photoId =
            service.uploadDescribed(sid, 1, 1, "Z\xE1pad slunce", "mo\xF8\x65, ve\xE8\x65r", 1);
        QVERIFY(photoId > 0);

        const QString url = QStringLiteral("http://127.0.0.1:%1/%2/photos.php?aid=1")
                                .arg(service.port())
                                .arg(QString::fromLatin1(sid));
        const QString dom = QString::fromUtf8(dumpDom(browser, url));
        QVERIFY2(dom.contains(QStringLiteral("<h1>Dovolená</h1>")), qPrintable(dom));
        QVERIFY(dom.contains(QStringLiteral("id=\"photo-%1\"").arg(photoId)));
        QVERIFY(dom.contains(QStringLiteral("Západ slunce")));
        QVERIFY(dom.contains(QStringLiteral("moře, večer")));
        const auto files = photoFilesShownBy(dom.toUtf8());
        QCOMPARE(files.size(), 1);
        // The file the page shows is fetched through the session segment and must be served.
        QCOMPARE(service.client().get("/" + sid + "/photo/" + files.first()).status, 200L);
    }
};

QTEST_GUILESS_MAIN(LocalServiceBrowserTest)
#include "tst_local_service_browser.moc"
