// Every picture the program draws, at the resolution of the screen it is on:
// on a screen of ratio 1 each pixel as the program has always drawn it (the
// pictures in data/pictures_at_1x were drawn by the program before it knew of
// other ratios), on a screen of ratio 2 from pixels of its own, and following
// the window from one screen to the other. The test runs on two screens side
// by side: "one" at ratio 1 and "two" at ratio 2.
#include "app/artwork.h"
#include "journal/sent_history.h"
#include "photos/content_hash.h"
#include "photos/list_photo.h"
#include "photos/photo_loader.h"
#include "photos/rotation.h"
#include "photos/thumbnail.h"
#include "photos/upload_photo.h"
#include "tests/app/window_fixture.h"
#include "tests/support/main_window_access.h"
#include "tests/support/photo_like.h"
#include "tests/support/quadrants.h"
#include "tests/support/window_on_service.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using testing_support::FakeAnswer;

namespace {

const QString kPictures = QStringLiteral(SNIMORA_PICTURES_AT_1X);

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

void moveTo(QWidget& window, const QString& screen) {
    window.move(screenNamed(screen)->geometry().topLeft() + QPoint(40, 40));
    QTRY_COMPARE(window.screen()->name(), screen);
    QCoreApplication::processEvents();
}

QImage argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Where two pictures of one size first differ; empty when they do not.
QString firstDifference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage a = argb(actual), b = argb(expected);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel %1,%2 is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(a.pixel(x, y)).name(), QColor(b.pixel(x, y)).name());
    return {};
}

QImage picture(const QString& name) {
    return QImage(kPictures + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Stripes two pixels wide, laid so that the thumbnail's resample (which
// blends the two photo pixels nearest to where each of its pixels falls) finds
// a whole stripe for each pixel of a thumbnail of half the photo's size, and
// the same stripe for every pixel of one of a quarter: 400 x 300 gives one
// device pixel per stripe at ratio 2, an even colour at ratio 1.
QImage stripes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, ((x + 1) / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

// How much neighbouring device pixels of a row differ, on average: near 0
// where a picture was stretched from fewer pixels, large where each pixel is
// one of its own.
double rowDetail(const QImage& image, QRect area) {
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    const int y = area.center().y();
    double sum = 0;
    for (int x = area.left(); x < area.right(); ++x)
        sum += std::abs(qGray(g.pixel(x + 1, y)) - qGray(g.pixel(x, y)));
    return sum / (area.width() - 1);
}

// The thumbnail's place in the list as the viewport is grabbed, in the
// grab's device pixels.
QRect thumbnailInGrab(QListWidget* list, int row, qreal ratio) {
    const QRect cell = list->visualItemRect(list->item(row));
    const QRect logical(cell.x() + (cell.width() - 100) / 2, cell.y() + (cell.height() - 100) / 2,
                        100, 100);
    return {int(std::round(logical.x() * ratio)), int(std::round(logical.y() * ratio)),
            int(std::round(100 * ratio)), int(std::round(100 * ratio))};
}

// The photos the pictures of ratio 1 were drawn from.
struct Photos {
    QTemporaryDir dir;
    Photos() {
        struct Photo {
            const char* name;
            int width, height, seed;
            const char* format;
        };
        const Photo photos[] = {{"a.jpg", 1600, 1200, 1, "JPG"},
                                {"b.png", 149, 149, 2, "PNG"},
                                {"c.png", 60, 40, 3, "PNG"},
                                {"d.jpg", 1200, 1600, 4, "JPG"}};
        for (const Photo& p : photos)
            testing_support::photoLike(p.width, p.height, p.seed)
                .save(path(QString::fromLatin1(p.name)), p.format, 90);
        stripes(400, 300).save(path(QStringLiteral("pruhy.png")));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// The window on the describe step, logged in, with one photo on the list;
// every request of a run answers as the service would.
struct Run : WindowFixture {
    void prepare(const QString& photo) {
        okno.FormActivate(); // the login dialog is cancelled: no answer is scripted
        testing_support::stav(okno).Sessid = QStringLiteral("0123abcd");
        testing_support::stav(okno).Prezdivka = QStringLiteral("jirka");
        testing_support::stav(okno).DatovyLimitPreneseno = 0;
        testing_support::stav(okno).DatovyLimitCelkem = 100 << 20;
        okno.PridejFotku(photo);
        klient(&ServiceClients::HTTPalba).answerWith({FakeAnswer::ok("12\tDovolen\xE1\n")});
        klient(&ServiceClients::HTTPkategorie).answerWith({FakeAnswer::ok("2\tLid\xE9\n")});
        okno.NactiAlba();
        okno.NactiKategorie();
        okno.ZobrazKrok(ui(okno).KrokPopsaniFotek);
        klient(&ServiceClients::HTTPtest).answerWith({FakeAnswer::ok("ok")});
        klient(&ServiceClients::HTTPlimit).answerWith({FakeAnswer::ok("0 104857600")});
        klient(&ServiceClients::HTTPupload).answerWith({FakeAnswer::ok("Fotka přijata.")});
        klient(&ServiceClients::HTTPuploaddone).answerWith({FakeAnswer::ok("501")});
        klient(&ServiceClients::HTTPuploadpopis)
            .answerWith({FakeAnswer::redirect("http://x/0123abcd/photos.php?aid=12")});
    }
};

} // namespace

class SharpPicturesTest : public QObject {
    Q_OBJECT

public:
    // Two screens, before the application starts.
    static void initMain() {
        static QTemporaryDir folder;
        const QString config = folder.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [
                {"name": "one", "x": 0, "y": 0, "width": 1400, "height": 900, "dpr": 1.0},
                {"name": "two", "x": 1400, "y": 0, "width": 1400, "height": 900, "dpr": 2.0}]})");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }

private slots:
    void initTestCase() {
        zapomenHostyZProstredi();
        QVERIFY(screenNamed(QStringLiteral("one")));
        QVERIFY(screenNamed(QStringLiteral("two")));
        QCOMPARE(screenNamed(QStringLiteral("two"))->devicePixelRatio(), 2.0);
        QVERIFY2(!picture(QStringLiteral("list")).isNull(), qPrintable(kPictures));
    }

    // --- Ratio 1: as before ---------------------------------------------------------

    void atRatioOneEveryPixelIsAsBefore_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"thumbnail-a-0",
                                 "thumbnail-a-1",
                                 "thumbnail-b-0",
                                 "thumbnail-c-0",
                                 "thumbnail-d-0",
                                 "preview-a-0",
                                 "preview-c-0",
                                 "preview-d-1",
                                 "header-logo",
                                 "header-strip",
                                 "header-joint",
                                 "header-right",
                                 "footer",
                                 "glyph-add",
                                 "glyph-add-disabled",
                                 "glyph-remove",
                                 "glyph-remove-disabled",
                                 "glyph-left",
                                 "glyph-left-disabled",
                                 "glyph-right",
                                 "glyph-right-disabled"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void atRatioOneEveryPixelIsAsBefore() {
        QFETCH(QString, name);
        static const Photos photos;
        const QString kind = name.section(QLatin1Char('-'), 0, 0);
        const QString photo = name.section(QLatin1Char('-'), 1, 1);
        const int turn = name.section(QLatin1Char('-'), 2, 2).toInt();
        const QString file =
            photos.path(photo + (photo == QLatin1String("a") || photo == QLatin1String("d")
                                     ? QStringLiteral(".jpg")
                                     : QStringLiteral(".png")));
        QImage drawn;
        if (kind == QLatin1String("thumbnail")) {
            // Made together with the thumbnail for the other screen, as the window makes them.
            const photos::ListPhoto onList = photos::nactiNaSeznam(file, turn, {1.0, 2.0});
            QCOMPARE(onList.nahled.devicePixelRatio(), 1.0);
            drawn = onList.nahled;
        } else if (kind == QLatin1String("preview")) {
            platform::Image preview =
                photos::nahledFotky(photos::NactiFotku(file), photos::kPreviewBackground, 1.0);
            photos::applyRotation(preview, turn);
            drawn = preview.toQImage();
        } else if (kind == QLatin1String("glyph")) {
            const QMap<QString, char> kinds{
                {"add", '+'}, {"remove", '-'}, {"left", 'l'}, {"right", 'r'}};
            drawn = artwork::buttonGlyph(kinds.value(photo))
                        .pixmap(QSize(16, 16), 1.0,
                                name.endsWith(QLatin1String("disabled")) ? QIcon::Disabled
                                                                         : QIcon::Normal)
                        .toImage();
        } else {
            const QMap<QString, QPixmap (*)(qreal)> artworks{{"header-logo", artwork::headerLogo},
                                                             {"header-strip", artwork::headerStrip},
                                                             {"header-joint", artwork::headerJoint},
                                                             {"header-right", artwork::headerRight},
                                                             {"footer", artwork::footerBackground}};
            drawn = artworks.value(name)(1.0).toImage();
        }
        const QString difference = firstDifference(drawn, picture(name));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // --- The list's thumbnails --------------------------------------------------

    // Thumbnails are made for every screen when the photo comes in, so the
    // window finds its own on either screen, there and back again.
    void theListFollowsTheWindowBetweenScreens() {
        const Photos photos;
        WindowFixture f;
        f.okno.show();
        f.okno.resize(1000, 600); // the four thumbnails in one row
        moveTo(f.okno, QStringLiteral("one"));
        for (const char* name : {"a.jpg", "b.png", "c.png", "pruhy.png"})
            f.okno.PridejFotku(photos.path(QString::fromLatin1(name)));
        QListWidget* list = ui(f.okno).VyberFotekSeznam;
        list->clearSelection();
        list->setCurrentIndex(QModelIndex());
        list->scrollToTop();

        const auto listAtOne = [&] {
            // The first three photos are the list drawn at ratio 1 before.
            const QImage before = picture(QStringLiteral("list"));
            const QImage grab = list->viewport()->grab().toImage();
            QCOMPARE(grab.devicePixelRatio(), 1.0);
            const QRect three(QPoint(0, 0), list->visualItemRect(list->item(2)).bottomRight());
            const QString difference = firstDifference(grab.copy(three), before.copy(three));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        };
        listAtOne();

        moveTo(f.okno, QStringLiteral("two"));
        const QImage grab = list->viewport()->grab().toImage();
        QCOMPARE(grab.devicePixelRatio(), 2.0);
        for (int row = 0; row < 4; ++row) {
            const QPixmap made = list->item(row)->icon().pixmap(QSize(100, 100), 2.0);
            QCOMPARE(made.size(), QSize(200, 200));
            QCOMPARE(made.devicePixelRatio(), 2.0);
            // Drawn one for one: the list shows the thumbnail's own pixels.
            const QString difference =
                firstDifference(grab.copy(thumbnailInGrab(list, row, 2.0)), made.toImage());
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("row %1: %2").arg(row).arg(difference)));
        }
        // The stripes the screen of ratio 1 cannot show, shown on the one of ratio 2.
        const QRect stripesAt2 = thumbnailInGrab(list, 3, 2.0).adjusted(10, 60, -10, -60);
        QVERIFY2(rowDetail(grab, stripesAt2) > 120,
                 qPrintable(QString::number(rowDetail(grab, stripesAt2))));
        QCOMPARE(f.okno.nahledy().size(), 4);
        QCOMPARE(f.okno.nahledy().last().deviceIndependentSize(), QSizeF(100, 100));
        QCOMPARE(f.okno.nahledy().last().devicePixelRatio(), 2.0);

        moveTo(f.okno, QStringLiteral("one"));
        listAtOne();
    }

    // A photo turned on the screen of ratio 2 gets its new thumbnails for both.
    void aTurnedPhotoIsSharpToo() {
        const Photos photos;
        WindowFixture f;
        f.okno.show();
        f.okno.resize(760, 480);
        moveTo(f.okno, QStringLiteral("two"));
        testing_support::setReadiness(f.okno, THlavniForm::Pripravenost::Pripraveno);
        f.okno.PridejFotku(photos.path(QStringLiteral("pruhy.png")));
        ui(f.okno).VyberFotekSeznam->item(0)->setSelected(true);
        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoVpravo, Qt::LeftButton);
        QCOMPARE(f.okno.zaznamFotky(0).Otoceni, 1);
        const QPixmap at2 =
            ui(f.okno).VyberFotekSeznam->item(0)->icon().pixmap(QSize(100, 100), 2.0);
        QCOMPARE(at2.size(), QSize(200, 200));
        // Turned, the stripes lie across: a column shows them.
        const QImage column = at2.toImage().transformed(QTransform().rotate(90));
        QVERIFY(rowDetail(column, QRect(60, 10, 80, 180)) > 120);
        const QPixmap at1 =
            ui(f.okno).VyberFotekSeznam->item(0)->icon().pixmap(QSize(100, 100), 1.0);
        QCOMPARE(at1.size(), QSize(100, 100));
    }

    // --- Header, footer and buttons ------------------------------------------------

    void theArtworkIsDrawnAtTheRatioOfItsScreen() {
        WindowFixture f;
        f.okno.show();
        f.okno.resize(760, 480);
        moveTo(f.okno, QStringLiteral("two"));
        struct Piece {
            QLabel* label;
            QPixmap (*draw)(qreal);
        };
        const Piece pieces[] = {{ui(f.okno).Hlavicka1, artwork::headerLogo},
                                {ui(f.okno).Hlavicka2, artwork::headerStrip},
                                {ui(f.okno).Hlavicka3, artwork::headerJoint},
                                {ui(f.okno).Hlavicka4, artwork::headerRight},
                                {ui(f.okno).Paticka1, artwork::footerBackground}};
        for (const Piece& piece : pieces) {
            const QImage grab = piece.label->grab().toImage();
            QCOMPARE(piece.label->pixmap().devicePixelRatio(), 2.0);
            QCOMPARE(piece.label->pixmap().toImage(), piece.draw(2.0).toImage());
            if (!piece.label->hasScaledContents()) {
                const QString difference = firstDifference(grab, piece.draw(2.0).toImage());
                QVERIFY2(difference.isEmpty(), qPrintable(difference));
            }
        }
        // The logo's text at ratio 2 is not the ratio 1 logo stretched.
        const QImage logoAt2 = ui(f.okno).Hlavicka1->grab().toImage();
        const QImage stretched =
            picture(QStringLiteral("header-logo"))
                .scaled(logoAt2.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(!firstDifference(logoAt2, stretched).isEmpty());

        for (QPushButton* button :
             {ui(f.okno).VyberFotekTlacitkoPridat, ui(f.okno).VyberFotekTlacitkoOdebrat,
              ui(f.okno).VyberFotekTlacitkoVlevo, ui(f.okno).VyberFotekTlacitkoVpravo}) {
            const QPixmap glyph = button->icon().pixmap(button->iconSize(), 2.0);
            QCOMPARE(glyph.size(), button->iconSize() * 2);
            QCOMPARE(glyph.devicePixelRatio(), 2.0);
        }

        moveTo(f.okno, QStringLiteral("one"));
        ui(f.okno).Hlavicka1->grab();
        QCOMPARE(ui(f.okno).Hlavicka1->pixmap().devicePixelRatio(), 1.0);
        const QString difference = firstDifference(ui(f.okno).Hlavicka1->grab().toImage(),
                                                   picture(QStringLiteral("header-logo")));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // --- The upload step's preview -------------------------------------------------

    void thePreviewIsMadeForTheScreenOfTheWindow_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("ratio 1") << QStringLiteral("one") << 1.0;
        QTest::newRow("ratio 2") << QStringLiteral("two") << 2.0;
    }
    void thePreviewIsMadeForTheScreenOfTheWindow() {
        QFETCH(QString, screen);
        QFETCH(qreal, ratio);
        const Photos photos;
        Run f;
        f.okno.show();
        f.okno.resize(760, 480);
        moveTo(f.okno, screen);
        f.prepare(photos.path(QStringLiteral("pruhy.png")));
        QImage shown;
        f.seams.pump.onCall = [&](int) {
            if (ui(f.okno).KrokUploadFotek->isVisible() && shown.isNull() &&
                !ui(f.okno).UploadFotekNahled->pixmap().isNull())
                shown = ui(f.okno).UploadFotekNahled->grab().toImage();
        };
        QTest::mouseClick(ui(f.okno).PopsaniFotekTlacitkoNext, Qt::LeftButton);
        QVERIFY2(f.seams.messages.shown.isEmpty(), qPrintable(f.seams.messages.texts().join('|')));
        QVERIFY(ui(f.okno).KrokHotovo->isVisible());

        const QPixmap preview = ui(f.okno).UploadFotekNahled->pixmap();
        QCOMPARE(preview.devicePixelRatio(), ratio);
        QCOMPARE(preview.deviceIndependentSize(), QSizeF(100, 100));
        // The label shows it one for one.
        const QString difference = firstDifference(shown, preview.toImage());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const QRect middle(int(10 * ratio), int(40 * ratio), int(80 * ratio), int(20 * ratio));
        if (ratio == 2.0)
            QVERIFY(rowDetail(shown, middle) > 120);
        else
            QVERIFY(rowDetail(shown, middle) < 40); // the stripes blend at ratio 1
    }

    // --- The sent-before tick ----------------------------------------------------------

    // The tick is drawn on each thumbnail in its own pixels: on the one made
    // for ratio 2, at its logical place.
    void theSentBeforeTickIsDrawnAtTheRatio() {
        QTemporaryDir state;
        testing_support::WindowOnService::Options options;
        options.stateFolder = state.path();
        testing_support::WindowOnService c(options);
        QVERIFY2(c.ok(), qPrintable(c.errorText()));
        const QString photo = c.folder.filePath(QStringLiteral("pruhy.png"));
        QVERIFY(stripes(400, 300).save(photo));
        journal::SentHistory(state.path(), QStringLiteral("demo"))
            .record(photos::otiskObsahu(photo), 7, QDateTime::currentDateTimeUtc());
        c.okno().resize(760, 480);
        moveTo(c.okno(), QStringLiteral("two"));
        QVERIFY(c.start());
        c.seams.fileDialogs.answers.enqueue({photo});
        QTest::mouseClick(ui(c.okno()).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCOMPARE(c.okno().pocetFotek(), 1);
        QVERIFY(c.okno().VyberFotekSeznamInfoTip(0).contains(QStringLiteral("Už odesláno")));

        const QIcon icon = ui(c.okno()).VyberFotekSeznam->item(0)->icon();
        const QImage marked = icon.pixmap(QSize(100, 100), 2.0).toImage();
        QCOMPARE(marked.size(), QSize(200, 200));
        const QColor green(0x2e, 0x8b, 0x3a);
        // Inside the disc (logical 72 … 98 across, 2 … 28 down), off the tick.
        QVERIFY(testing_support::closeColour(marked.pixel(2 * 78, 2 * 10), green, 10));
        QVERIFY(testing_support::closeColour(marked.pixel(2 * 78 + 1, 2 * 10 + 1), green, 10));
        // Beyond it, the stripes of the thumbnail made for ratio 2, untouched.
        const QImage unmarked = c.okno().nahledy().first().toImage();
        QCOMPARE(unmarked.size(), QSize(200, 200));
        const QRect beyond(0, 60, 140, 80);
        QCOMPARE(marked.copy(beyond), argb(unmarked).copy(beyond).convertToFormat(marked.format()));
        // At ratio 1 the same tick on the thumbnail made for it.
        const QImage markedAt1 = icon.pixmap(QSize(100, 100), 1.0).toImage();
        QCOMPARE(markedAt1.size(), QSize(100, 100));
        QVERIFY(testing_support::closeColour(markedAt1.pixel(78, 10), green, 10));
    }
};

QTEST_MAIN(SharpPicturesTest)
#include "tst_sharp_pictures.moc"
