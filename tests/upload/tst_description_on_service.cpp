// A photo's own texts, from the file exiftool wrote to the album page of the
// local service (run as a process): the description request's bytes as the
// program builds them, taken by the service and shown as they were written.
#include "photos/photo_texts.h"
#include "tests/metadata/metadata_fixtures.h"
#include "tests/server/service_fixture.h"
#include "tests/server/upload_body.h"
#include "upload/description_texts.h"

#include <QTest>

#include <algorithm>
#include <memory>

namespace {

constexpr qint64 kDemoPublicAlbum = 1; // "Dovolená", made at the service's first start

} // namespace

// One service runs for all rows, logged in once as demo in initTestCase. Each row uploads a fresh
// photo and then sends that photo's description.
class DescriptionOnServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceFixture> service_;
    QByteArray sid_;
    // Pre-incremented per row, so the rows upload with stamps 101, 102 and so on. Each upload and
    // its uploadDone share one stamp.
    qint64 stamp_ = 100;

private slots:
    void initTestCase() {
        service_ = std::make_unique<ServiceFixture>();
        QVERIFY2(service_->ok(), qPrintable(service_->errorText()));
        sid_ = service_->logIn("demo", "demo");
        QVERIFY(!sid_.isEmpty());
    }

    void ownTextsReachTheAlbumPage_data() {
        QTest::addColumn<QString>("soubor");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("keywordsShown");

        QTest::newRow("all three standards")
            << fixtures::metadataPhoto("all_three.jpg") << QString() << u"Sněžka"_qs
            << u"Sněžka při západu slunce"_qs << u"hory, Krkonoše"_qs;
        QTest::newRow("Czech in every field")
            << fixtures::metadataPhoto("czech_everywhere.jpg") << u"výlet"_qs << u"Kůň v XMP"_qs
            << u"Žluťoučký kůň v EXIF"_qs << u"výlet, žížala, ňadro"_qs;
        QTest::newRow("keywords repeating the batch's")
            << fixtures::metadataPhoto("keywords_case.jpg") << u"hory, krkonoše"_qs
            << u"keywords_case"_qs << QString() << u"hory, krkonoše, sníh"_qs;
        QTest::newRow("a phone's HEIC")
            << fixtures::metadataPhoto("xmp.heic") << QString() << u"Telefon"_qs
            << u"Fotka z telefonu"_qs << u"mobil, léto"_qs;
    }

    void ownTextsReachTheAlbumPage() {
        QFETCH(QString, soubor);
        QFETCH(QString, keywords);
        QFETCH(QString, name);
        QFETCH(QString, comment);
        QFETCH(QString, keywordsShown);

        // The stamp links this upload to its uploadDone call. A stamp reused across rows could
        // fetch another row's photo id.
        const qint64 stamp = ++stamp_;
        // The uploaded bytes are always the sample PNG. Only the texts read from the row's fixture
        // file travel, in the description request.
        QCOMPARE(service_->upload(sid_, stamp, kDemoPublicAlbum, samplePng()).status, 200L);
        const qint64 photoId = service_->uploadDone(sid_, stamp).toLongLong();
        QVERIFY(photoId > 0);

        const photos::PhotoTexts own = photos::readPhotoTexts(soubor);
        // The batch carries the row's keywords, category 0 and the demo album narrowed to qint32.
        const upload_requests::BatchChoices batch{keywords, 0, qint32(kDemoPublicAlbum)};
        // An empty refusal means the texts can be sent as they stand. The request is built only
        // after that check.
        QCOMPARE(upload_requests::descriptionRefusal(soubor, own, batch, QString::fromLatin1(sid_)),
                 QString());
        upload_requests::PhotoDescription popis = upload_requests::describedAs(soubor, own, batch);
        // describedAs does not fill in the photo id, so it comes from the uploadDone answer.
        popis.idFotky = qint32(photoId);
        const ServiceReply reply =
            service_->client().get(upload_requests::cestaPopisu(QString::fromLatin1(sid_), popis),
                                   {"Accept-Charset: windows-1250"});
        // The service answers an accepted description with a 302 redirect.
        QCOMPARE(reply.status, 302L);

        // The texts are read back from the album page, so the test checks what the service stored,
        // not what was sent.
        const QList<AlbumPhoto> photos = service_->albumPhotos(sid_, kDemoPublicAlbum);
        const auto shown = std::find_if(photos.begin(), photos.end(),
                                        [photoId](const AlbumPhoto& p) { return p.id == photoId; });
        QVERIFY(shown != photos.end());
        QCOMPARE(shown->name, name);
        QCOMPARE(shown->comment, comment);
        // The batch's keywords come first, then the photo's own ones that differ. In the "keywords
        // repeating the batch's" row, "hory, krkonoše" plus the file's own keywords shows as
        // "hory, krkonoše, sníh".
        QCOMPARE(shown->keywords, keywordsShown);
    }
};

QTEST_GUILESS_MAIN(DescriptionOnServiceTest)
#include "tst_description_on_service.moc"
