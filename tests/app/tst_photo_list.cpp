/*
 * Tests the step where the main window gathers the photos to send. It drives the window only
 * through the fixture's seams: queued file dialog answers, recorded message boxes, the cursor and
 * the event pump. initTestCase writes the sample images once into one temporary folder that every
 * test reads. Each test builds its own WindowFixture and usually readies it with pripravene. It
 * then adds photos by command line, dialog, drop or direct call, and checks the records, the
 * thumbnail store (nahledy), the widgets and the boxes shown. Command-line arguments are set
 * before FormActivate, because the first test shows they are read at start-up.
 */
#include "app/shell/instalace.h"
#include "tests/app/window_fixture.h"
#include "tests/support/quadrants.h"
#include "tests/support/temporary_home.h"
#include "tests/support/window_controls.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

using testing_support::ui;

// Expected first line of the box for refused files; the tests append the file names after a
// newline.
const QString kNepodporovany = QStringLiteral("Tento formát fotky není podporovaný.");
// Expected box text when a listed photo's file is gone at the time it is turned.
const QString kNenalezena = QStringLiteral("Zdrojová fotka nebyla nalezena.");
// Status line text expected whenever the list holds photos and the window is ready.
const QString kPripraveno =
    QStringLiteral("Nyní lze fotky otočit nebo pokračovat popisem a výběrem alba");

using testing_support::quadrants;

// Thumbnail pixels are compared with a tolerance through the support helper, since JPEG data and
// scaling do not keep colours exact.
bool close(QRgb a, QColor b) {
    return testing_support::closeColour(a, b);
}

} // namespace

class PhotoListTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Paths of the sample files, filled once by initTestCase. poskozeny_ cannot be decoded. text_
    // holds JPEG data named .txt and cizi_ holds PNG data named .psd; both are still refused, so
    // refusal goes by the name as well as the content.
    QString jpg_, png_, bmp_, velkaPismena_, png60_, poskozeny_, text_, cizi_;

    // QVERIFY returns from the function it sits in, so it is wrapped in an immediately called
    // lambda; that lets the helper still return the path after recording a failure.
    QString write(const QString& name, const QImage& image, const char* format) {
        const QString path = dir_.filePath(name);
        [&] { QVERIFY(image.save(path, format)); }();
        return path;
    }
    // Same lambda trick as write; the QFile closes when it leaves scope, after its name has been
    // taken for the return value.
    QString writeBytes(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        [&] { QVERIFY(file.open(QIODevice::WriteOnly)); }();
        file.write(bytes);
        return file.fileName();
    }

    // File names only, in list order, so expected lists do not depend on the temporary folder's
    // path.
    QStringList soubory(const WindowFixture& f) const {
        QStringList result;
        for (int i = 0; i < f.okno.pocetFotek(); ++i)
            result.append(QFileInfo(f.okno.zaznamFotky(i).Soubor).fileName());
        return result;
    }

    // Shows the window and runs start-up activation with no arguments queued, leaving the choose
    // step ready for adds.
    static void pripravene(WindowFixture& f) {
        f.okno.show();
        f.okno.FormActivate();
    }

private slots:
    // Runs once before all tests; the files live as long as dir_, that is, for the whole test
    // object.
    void initTestCase() {
        jpg_ = write("krajina.jpg", quadrants(1600, 1200), "JPG");
        png_ = write("obrazek.png", quadrants(300, 200), "PNG");
        bmp_ = write("bitmapa.bmp", quadrants(40, 60), "BMP");
        velkaPismena_ = write("FOTO.JPG", quadrants(200, 100), "JPG");
        png60_ = write("maly.png", quadrants(60, 40), "PNG");
        // A .jpg name over a short run of bytes that is no whole image, so decoding fails.
        poskozeny_ = writeBytes("poskozeny.jpg", QByteArray("\xff\xd8\xff\xe0 not really", 16));
        text_ = write("fotka.txt", quadrants(20, 20), "JPG");
        cizi_ = write("fotka.psd", quadrants(20, 20), "PNG");
    }

    // --- Adding ---------------------------------------------------------------

    void addingByEachRouteKeepsTheOrder() {
        WindowFixture f;
        // Arguments are taken when FormActivate runs, and they are added in the order given.
        f.seams.application.args = {jpg_, png_};
        f.okno.show();
        f.okno.FormActivate(); // command line first, at start-up
        QCOMPARE(soubory(f), (QStringList{"krajina.jpg", "obrazek.png"}));

        // The next open-files dialog returns this list, as if the user chose it.
        f.seams.fileDialogs.answers.enqueue({bmp_, velkaPismena_});
        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoPridat, Qt::LeftButton);
        // Each dialog request is recorded with its title, filters and start folder.
        QCOMPARE(f.seams.fileDialogs.asked.size(), 1);
        QCOMPARE(f.seams.fileDialogs.asked.first().title,
                 QStringLiteral("Vyberte fotky, které chcete nahrát na server"));
        // First filter lists every supported pattern, in this exact order; the second is the
        // catch-all.
        const QList<platform::FileFilter> filtry{
            {QStringLiteral("Podporované formáty (gif,bmp,jpg,png,tif,heic,heif,avif,webp)"),
             {"*.gif", "*.bmp", "*.jpg", "*.jpeg", "*.png", "*.tif", "*.jpe", "*.jfif", "*.tiff",
              "*.dib", "*.heic", "*.heif", "*.hif", "*.avif", "*.avifs", "*.webp"}},
            {QStringLiteral("Všechny soubory"), {"*.*"}}};
        QCOMPARE(f.seams.fileDialogs.asked.first().filters, filtry);

        QMimeData data;
        // The drop carries jpg_ a second time; the same file added again becomes a sixth item, not
        // a merge.
        data.setUrls({QUrl::fromLocalFile(png60_), QUrl::fromLocalFile(jpg_)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // The enter event must be accepted, or no drop would follow.
        QCoreApplication::sendEvent(&f.okno, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.okno, &drop);
        // QTRY waits because dropped files are added later from the event loop, not inside the
        // drop handler.
        QTRY_COMPARE(f.okno.pocetFotek(), 6);

        QCOMPARE(soubory(f), (QStringList{"krajina.jpg", "obrazek.png", "bitmapa.bmp", "FOTO.JPG",
                                          "maly.png", "krajina.jpg"}));
        QVERIFY(f.seams.messages.shown.isEmpty());
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QCOMPARE(ui(f.okno).Info->text(), kPripraveno);
        QVERIFY(ui(f.okno).VyberFotekSeznamInfo->isHidden());
        QVERIFY(ui(f.okno).VyberFotekTlacitkoNext->isEnabled());
        QCOMPARE(f.okno.nahledy().size(), 6);
        // The busy cursor set during adding is cleared again once the adding is done.
        QCOMPARE(f.seams.cursor.hourglass, false);
    }

    // "Open with" offers the program for every file name that the desktop's
    // MIME database gives the types of its menu entry: the dialog offers each
    // of them too, and each comes in by every route.
    void everyFileTheMenuEntryClaimsIsAccepted() {
        QStringList nabizene;
        QStringList vzory;
        // Writes one small file for every glob pattern of every MIME type the program claims. BMP
        // types get BMP data; every other type gets PNG data.
        for (const QString& typ : TInstalaceForm::kTypyFotek) {
            const QMimeType mime = QMimeDatabase().mimeTypeForName(typ);
            QVERIFY2(mime.isValid(), qPrintable(typ));
            for (const QString& vzor : mime.globPatterns()) {
                QVERIFY2(vzor.startsWith("*."), qPrintable(vzor));
                vzory << vzor;
                // Bitmaps have a reader of their own; the others are read by
                // content whatever the name says.
                nabizene << write("nabizena" + vzor.mid(1), quadrants(20, 10),
                                  typ == "image/bmp" ? "BMP" : "PNG");
            }
        }
        // Guards that the MIME database really lists these rarer extensions, so the test covers
        // them.
        QVERIFY(vzory.contains("*.jpe") && vzory.contains("*.tiff"));

        WindowFixture f;
        f.seams.application.args = nabizene;
        pripravene(f);
        f.seams.fileDialogs.answers.enqueue(nabizene);
        // Emitting clicked skips mouse handling but runs the same dialog path as a click.
        emit ui(f.okno).VyberFotekTlacitkoPridat->clicked();
        f.okno.PrijmiPretazeneSoubory(nabizene);
        // Each file arrives three times (arguments, dialog, drop), so for example 10 patterns give
        // 30 items.
        QTRY_COMPARE(f.okno.pocetFotek(), 3 * nabizene.size());
        QVERIFY(f.seams.messages.shown.isEmpty());
        // Every pattern from the MIME database must appear in the dialog's first filter.
        for (const QString& vzor : vzory)
            QVERIFY2(f.seams.fileDialogs.asked.first().filters.first().patterns.contains(vzor),
                     qPrintable(vzor));
    }

    void theStartUpLeavesTheFocusOnTheControlItFocused() {
        WindowFixture f;
        f.seams.application.args = {png_};
        f.okno.show();
        f.okno.FormActivate();
        // With a photo already listed at start-up, focus ends on the Next button.
        QCOMPARE(f.okno.focusWidget(), ui(f.okno).VyberFotekTlacitkoNext);
    }

    void theRecordHoldsPathSizeAndNoTurn_data() {
        QTest::addColumn<QString>("cesta");
        QTest::addColumn<QString>("rozmery");
        // Expected size text is "width x height" of the file as written in initTestCase.
        QTest::newRow("jpeg") << jpg_ << "1600x1200";
        QTest::newRow("png") << png_ << "300x200";
        QTest::newRow("bmp") << bmp_ << "40x60";
        QTest::newRow("upper-case extension") << velkaPismena_ << "200x100";
    }
    void theRecordHoldsPathSizeAndNoTurn() {
        QFETCH(QString, cesta);
        QFETCH(QString, rozmery);
        WindowFixture f;
        pripravene(f);
        // PridejFotku adds synchronously, so no QTRY is needed here.
        f.okno.PridejFotku(cesta);
        QCOMPARE(f.okno.pocetFotek(), 1);
        const FotkaZaznam z = f.okno.zaznamFotky(0);
        QCOMPARE(z.Soubor, cesta);
        QCOMPARE(z.Rozmery, rozmery);
        QCOMPARE(z.Otoceni, 0);
        QCOMPARE(f.okno.VyberFotekSeznamInfoTip(0), rozmery);
        QCOMPARE(ui(f.okno).VyberFotekSeznam->item(0)->toolTip(), rozmery);
        // The thumbnail is always 100 x 100, whatever the photo's aspect.
        QCOMPARE(f.okno.nahledy().first().size(), QSize(100, 100));
    }

    // The refused files of one choice or drop are named in one message,
    // after the rest of the batch has been added.
    void unloadableFilesAreReportedAndTheRestOfTheBatchIsAdded_data() {
        QTest::addColumn<bool>("pretazene"); // dropped, else chosen in the dialog
        QTest::newRow("chosen") << false;
        QTest::newRow("dropped") << true;
    }
    // The batch mixes good files with an undecodable one, two refused by name, a folder path with
    // a trailing slash and a file that does not exist.
    void unloadableFilesAreReportedAndTheRestOfTheBatchIsAdded() {
        QFETCH(bool, pretazene);
        WindowFixture f;
        pripravene(f);
        const QStringList cesty{
            png_, poskozeny_, text_, cizi_, dir_.path() + "/", dir_.filePath("chybi.jpg"), jpg_};
        if (pretazene) {
            f.okno.PrijmiPretazeneSoubory(cesty);
        } else {
            f.seams.fileDialogs.answers.enqueue(cesty);
            QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoPridat, Qt::LeftButton);
        }

        // Only the two good files are kept, in the order given.
        QCOMPARE(soubory(f), (QStringList{"obrazek.png", "krajina.jpg"}));
        // Refused files are listed in input order in one box. The folder shows as its full path
        // with the slash, the others by file name.
        QCOMPARE(f.seams.messages.texts(),
                 QStringList{kNepodporovany +
                             "\nTyto soubory nebyly přidány:\nposkozeny.jpg\n"
                             "fotka.txt\nfotka.psd\n" +
                             dir_.path() + "/\nchybi.jpg"});
        // The refusal box has caption "Chyba", no icon and only an Ok button.
        const platform::Message& m = f.seams.messages.shown.first();
        QCOMPARE(m.caption, QStringLiteral("Chyba"));
        QCOMPARE(m.icon, platform::MessageIcon::None);
        QCOMPARE(m.buttons, platform::MessageButtons::Ok);
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    void oneRefusedFileIsNamedInItsBox() {
        WindowFixture f;
        pripravene(f);
        // A single refused file uses the one-line form "Soubor nebyl přidán: name" instead of the
        // list.
        f.okno.PrijmiPretazeneSoubory({png_, text_});
        QCOMPARE(f.seams.messages.texts(),
                 QStringList{kNepodporovany + "\nSoubor nebyl přidán: fotka.txt"});
        // A direct single add that is refused gets the same one-line form.
        f.okno.PridejFotku(cizi_);
        QCOMPARE(f.seams.messages.texts().last(),
                 kNepodporovany + "\nSoubor nebyl přidán: fotka.psd");
    }

    // A folder full of other files gives a box of a sensible height.
    void aLongListOfRefusedFilesIsCut() {
        WindowFixture f;
        pripravene(f);
        // 25 refused names give 23 lines: the format line, the header, the first 20 names and one
        // summary line with the total of 25.
        f.okno.PrijmiPretazeneSoubory(QStringList(25, text_));
        const QStringList radky = f.seams.messages.texts().value(0).split('\n');
        QCOMPARE(radky.size(), 2 + 20 + 1);
        QCOMPARE(radky.last(), QStringLiteral("… a další soubory (celkem 25)"));
    }

    // The open-file dialog starts where photos were last chosen; the first
    // time in the desktop's pictures folder, without one in the home folder.
    void theOpenFileDialogStartsWherePhotosWereLastChosen() {
        // TemporaryHome supplies a home folder of its own. slozkaDialogu cancels a dialog and
        // returns the folder it was asked to open in.
        testing_support::TemporaryHome domov;
        WindowFixture f;
        pripravene(f);
        auto slozkaDialogu = [&f] {
            f.seams.fileDialogs.answers.enqueue({}); // cancelled
            QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoPridat, Qt::LeftButton);
            return f.seams.fileDialogs.asked.last().folder;
        };
        // With no pictures folder configured, the dialog starts in the home folder.
        QCOMPARE(slozkaDialogu(), domov.home());

        const QString obrazky = domov.path(QStringLiteral("Obrázky"));
        QVERIFY(QDir().mkpath(obrazky));
        QVERIFY(QDir().mkpath(QFileInfo(domov.userDirsFile()).path()));
        QFile userDirs(domov.userDirsFile());
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        // Naming the pictures folder in the user-dirs file, relative to $HOME, makes the dialog
        // start there.
        userDirs.write("XDG_PICTURES_DIR=\"$HOME/Obrázky\"\n");
        userDirs.close();
        QCOMPARE(slozkaDialogu(), obrazky);

        // Choosing photos remembers their folder in the program's settings,
        // for this window and the next start.
        f.seams.fileDialogs.answers.enqueue({png_});
        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCOMPARE(f.okno.pocetFotek(), 1);
        // The folder of the chosen photos is stored under "slozka_fotek" in the fixture's
        // settings.
        QCOMPARE(f.nastaveni.readText(QString(), "slozka_fotek"), dir_.path());
        QCOMPARE(slozkaDialogu(), dir_.path());

        // A folder that has gone since is passed over.
        f.nastaveni.writeText(QString(), "slozka_fotek", domov.path("smazana"));
        QCOMPARE(slozkaDialogu(), obrazky);
    }

    void aFailedAddEmptiesTheStatusLine() {
        WindowFixture f;
        pripravene(f);
        // Status text set beforehand, so the test can see the failed add empty it.
        f.okno.prostredi().setStatusText("něco");
        f.okno.PridejFotku(poskozeny_);
        QCOMPARE(ui(f.okno).Info->text(), QString());
        QCOMPARE(f.okno.pocetFotek(), 0);
        QVERIFY(f.okno.nahledy().isEmpty());
    }

    void theSameFileTwiceGivesTwoItems() {
        WindowFixture f;
        pripravene(f);
        f.okno.PrijmiPretazeneSoubory({png_, png_});
        QCOMPARE(f.okno.pocetFotek(), 2);
        // Removing index 0 removes only the first of the two identical items.
        f.okno.OdeberFotku(0);
        QCOMPARE(soubory(f), QStringList{"obrazek.png"});
    }

    void dropsWaitForTheChooseStepAndTheReadyState() {
        WindowFixture f;
        pripravene(f);
        // On a different step, a drop is refused with a box.
        f.okno.ZobrazKrok(ui(f.okno).KrokPopsaniFotek);
        f.okno.PrijmiPretazeneSoubory({png_});
        QCOMPARE(f.seams.messages.texts(), QStringList{"Nyní nelze přidávat fotky."});
        QCOMPARE(f.okno.pocetFotek(), 0);

        f.okno.ZobrazKrok(ui(f.okno).KrokVyberFotek);
        // With the controls locked, a drop is ignored without a box, so the box count stays at 1.
        f.okno.UzamkniOvladani();
        f.okno.PrijmiPretazeneSoubory({png_}); // busy: dropped silently
        QCOMPARE(f.okno.pocetFotek(), 0);
        QCOMPARE(f.seams.messages.shown.size(), 1);
    }

    void aDropEndsBeforeThePhotosAreDecoded() {
        WindowFixture f;
        pripravene(f);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(png_), QUrl::fromLocalFile(jpg_)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&f.okno, &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);

        QCoreApplication::sendEvent(&f.okno, &drop);

        // Right after the drop event returns nothing is added yet, so decoding happens later from
        // the event loop.
        QCOMPARE(f.okno.pocetFotek(), 0); // the drag source is free before any decoding
        QTRY_COMPARE(f.okno.pocetFotek(), 2);
        QCOMPARE(soubory(f), (QStringList{"obrazek.png", "krajina.jpg"}));
    }

    // --- Errors escaping a handler -----------------------------------------------

    void anErrorEscapingAButtonHandlerIsShownAndWorkGoesOn_data() {
        // When true, the pump hook throws while the adding runs. When false, the dialog hook
        // throws before anything is added.
        QTest::addColumn<bool>("priPridavani"); // fails inside the work, after the lock
        QTest::addColumn<QString>("text");
        QTest::newRow("the dialog fails") << false << QStringLiteral("Dialog nelze otevřít.");
        // An int thrown carries no text, so the box is expected with empty text.
        QTest::newRow("adding fails, an error without a text") << true << QString();
    }
    void anErrorEscapingAButtonHandlerIsShownAndWorkGoesOn() {
        QFETCH(bool, priPridavani);
        QFETCH(QString, text);
        WindowFixture f;
        pripravene(f);
        if (priPridavani) {
            f.seams.fileDialogs.answers.enqueue({png_});
            f.seams.pump.onCall = [](int) { throw 42; };
        } else {
            f.seams.fileDialogs.onOpen = [](const platform::OpenFilesOptions&) {
                throw std::runtime_error("Dialog nelze otevřít.");
            };
        }

        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoPridat, Qt::LeftButton);

        QCOMPARE(f.seams.messages.texts(), QStringList{text});
        // Errors escaping a handler get the program's name as caption, unlike the "Chyba" refusal
        // boxes.
        QCOMPARE(f.seams.messages.shown.first().caption, QStringLiteral("Snimora nahrávač"));
        // After the error the lock is released: ready state, button enabled and not held down, no
        // busy cursor.
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
        QVERIFY(ui(f.okno).VyberFotekTlacitkoPridat->isEnabled());
        QVERIFY(!ui(f.okno).VyberFotekTlacitkoPridat->isDown());
        QCOMPARE(f.seams.cursor.hourglass, false);

        // With the hooks cleared, the same button must add normally again.
        f.seams.fileDialogs.onOpen = nullptr;
        f.seams.pump.onCall = nullptr;
        f.seams.fileDialogs.answers.enqueue({png60_});
        QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoPridat, Qt::LeftButton);
        QCOMPARE(soubory(f).last(), QStringLiteral("maly.png"));
    }

    void theNewRowComesIntoView() {
        WindowFixture f;
        pripravene(f);
        // After each of 12 adds, the newest row must intersect the visible viewport; the scroll
        // bar's final value shows the list really scrolled.
        for (int i = 0; i < 12; ++i) {
            f.okno.PridejFotku(png60_);
            QListWidget* seznam = ui(f.okno).VyberFotekSeznam;
            const QRect posledni = seznam->visualItemRect(seznam->item(seznam->count() - 1));
            QVERIFY2(seznam->viewport()->rect().intersects(posledni),
                     qPrintable(QString::number(i)));
        }
        QVERIFY(ui(f.okno).VyberFotekSeznam->verticalScrollBar()->value() > 0);
    }

    // --- Removing -------------------------------------------------------------

    void removingTheSelectedPhotos_data() {
        // vybrane holds the rows to select, klavesou says whether Delete or the button removes
        // them, and zbyva holds the names expected to remain.
        QTest::addColumn<QList<int>>("vybrane");
        QTest::addColumn<bool>("klavesou");
        QTest::addColumn<QStringList>("zbyva");
        const QStringList ctyri{"krajina.jpg", "obrazek.png", "bitmapa.bmp", "maly.png"};
        QTest::newRow("button, two")
            << QList<int>{1, 3} << false << QStringList{"krajina.jpg", "bitmapa.bmp"};
        QTest::newRow("delete key, three")
            << QList<int>{0, 1, 2} << true << QStringList{"maly.png"};
        QTest::newRow("delete key, none") << QList<int>{} << true << ctyri;
        QTest::newRow("button, all") << QList<int>{0, 1, 2, 3} << false << QStringList{};
    }
    void removingTheSelectedPhotos() {
        QFETCH(QList<int>, vybrane);
        QFETCH(bool, klavesou);
        QFETCH(QStringList, zbyva);
        WindowFixture f;
        pripravene(f);
        // Four files in a known order; their thumbnails sit at store indexes 0 to 3.
        f.okno.PrijmiPretazeneSoubory({jpg_, png_, bmp_, png60_});
        // Adding selects nothing, but clearing makes each row's starting selection explicit.
        ui(f.okno).VyberFotekSeznam->clearSelection(); // the user picks anew
        for (int i : vybrane)
            ui(f.okno).VyberFotekSeznam->item(i)->setSelected(true);
        if (klavesou)
            QTest::keyClick(ui(f.okno).VyberFotekSeznam, Qt::Key_Delete, Qt::ShiftModifier);
        else
            QTest::mouseClick(ui(f.okno).VyberFotekTlacitkoOdebrat, Qt::LeftButton);

        QCOMPARE(soubory(f), zbyva);
        // Removing never drops thumbnails from the store, so it still holds all four.
        QCOMPARE(f.okno.nahledy().size(), 4); // the store only grows
        // An emptied list shows the hint, disables Next and empties the status line.
        if (zbyva.isEmpty()) {
            QVERIFY(!ui(f.okno).VyberFotekSeznamInfo->isHidden());
            QVERIFY(!ui(f.okno).VyberFotekTlacitkoNext->isEnabled());
            QCOMPARE(ui(f.okno).Info->text(), QString());
        }
        // Each remaining item still shows its own thumbnail.
        for (int i = 0; i < f.okno.pocetFotek(); ++i) {
            // A remaining item's thumbnail is found by its name's place in the add order, e.g.
            // "bitmapa.bmp" maps to store index 2.
            const int nahled =
                QStringList({"krajina.jpg", "obrazek.png", "bitmapa.bmp", "maly.png"})
                    .indexOf(zbyva.at(i));
            const QImage ikona =
                ui(f.okno).VyberFotekSeznam->item(i)->icon().pixmap(100, 100).toImage();
            // Both sides are converted to RGB32 so that pixel formats do not matter, only pixels.
            QCOMPARE(ikona.convertToFormat(QImage::Format_RGB32),
                     f.okno.nahledy().at(nahled).toImage().convertToFormat(QImage::Format_RGB32));
        }
    }

    // An add selects nothing: what the user had selected stays so, and the
    // last new photo is only the current one, where the keyboard goes on.
    // Delete then removes what the user selected, and nothing when nothing is.
    void anAddSelectsNothing() {
        WindowFixture f;
        pripravene(f);
        QListWidget* seznam = ui(f.okno).VyberFotekSeznam;
        f.okno.PrijmiPretazeneSoubory({jpg_, png_});
        QVERIFY(seznam->selectedItems().isEmpty());
        // The last new photo is current without being selected, so the remove button stays
        // disabled.
        QCOMPARE(seznam->currentRow(), 1);
        QVERIFY(!ui(f.okno).VyberFotekTlacitkoOdebrat->isEnabled());
        // Delete with nothing selected removes nothing.
        QTest::keyClick(seznam, Qt::Key_Delete);
        QCOMPARE(soubory(f), (QStringList{"krajina.jpg", "obrazek.png"}));

        seznam->item(0)->setSelected(true);
        f.okno.PrijmiPretazeneSoubory({bmp_, png60_});
        // The earlier selection of row 0 survives the add, and the current row moves to the last
        // new photo, row 3.
        QCOMPARE(seznam->selectedItems(), QList<QListWidgetItem*>{seznam->item(0)});
        QCOMPARE(seznam->currentRow(), 3);
        QTest::keyClick(seznam, Qt::Key_Delete);
        QCOMPARE(soubory(f), (QStringList{"obrazek.png", "bitmapa.bmp", "maly.png"}));
    }

    void removingOutsideTheListDoesNothing() {
        WindowFixture f;
        pripravene(f);
        f.okno.PridejFotku(png_);
        // Both -1 and the count (1) are outside the list and are ignored.
        f.okno.OdeberFotku(-1);
        f.okno.OdeberFotku(1);
        QCOMPARE(f.okno.pocetFotek(), 1);
    }

    // --- Turning --------------------------------------------------------------

    void turnsAccumulateAndWrap_data() {
        // otoceni lists the clicks, +1 right and -1 left; vysledek is the stored turn. Four rights
        // give 0 and r r r l gives 3 - 1 = 2. Three lefts stay -3.
        QTest::addColumn<QList<int>>("otoceni");
        QTest::addColumn<int>("vysledek");
        QTest::addColumn<QString>("rozmery");
        // Odd turns swap the size text: 1600x1200 becomes 1200x1600.
        QTest::newRow("right") << QList<int>{1} << 1 << "1200x1600";
        QTest::newRow("left") << QList<int>{-1} << -1 << "1200x1600";
        QTest::newRow("four rights") << QList<int>{1, 1, 1, 1} << 0 << "1600x1200";
        QTest::newRow("four lefts") << QList<int>{-1, -1, -1, -1} << 0 << "1600x1200";
        QTest::newRow("r r r l") << QList<int>{1, 1, 1, -1} << 2 << "1600x1200";
        QTest::newRow("three lefts") << QList<int>{-1, -1, -1} << -3 << "1200x1600";
    }
    void turnsAccumulateAndWrap() {
        QFETCH(QList<int>, otoceni);
        QFETCH(int, vysledek);
        QFETCH(QString, rozmery);
        WindowFixture f;
        pripravene(f);
        f.okno.PridejFotku(jpg_);
        // Turning acts on the selected rows, so the single row is selected first.
        ui(f.okno).VyberFotekSeznam->item(0)->setSelected(true);
        for (int smer : otoceni)
            QTest::mouseClick(smer > 0 ? ui(f.okno).VyberFotekTlacitkoVpravo
                                       : ui(f.okno).VyberFotekTlacitkoVlevo,
                              Qt::LeftButton);
        QCOMPARE(f.okno.zaznamFotky(0).Otoceni, vysledek);
        QCOMPARE(f.okno.VyberFotekSeznamInfoTip(0), rozmery);
        QCOMPARE(ui(f.okno).VyberFotekSeznam->item(0)->toolTip(), rozmery);
        // Each turn adds one thumbnail: for example, four clicks give 1 + 4 = 5.
        QCOMPARE(f.okno.nahledy().size(), 1 + otoceni.size());
        QCOMPARE(ui(f.okno).Info->text(), kPripraveno);
        // Turning keeps the selection for further clicks.
        QVERIFY(ui(f.okno).VyberFotekSeznam->item(0)->isSelected());
    }

    void aLeftTurnTurnsTheThumbnailCounterClockwise() {
        WindowFixture f;
        pripravene(f);
        // 1600 x 1200 scales to 100 x 75 in the 100 x 100 thumbnail.
        f.okno.PridejFotku(jpg_); // red top-left, green top-right, 100 x 75 on white
        f.okno.OtocFotku(0, -1);
        const QImage nahled = f.okno.nahledy().last().toImage();
        QCOMPARE(nahled.size(), QSize(100, 100));
        // Standing 75 wide and 100 high: white bands left and right.
        QVERIFY(close(nahled.pixel(5, 50), Qt::white));
        QVERIFY(close(nahled.pixel(94, 50), Qt::white));
        // After a left turn the old top-right (green) is the top-left.
        QVERIFY(close(nahled.pixel(20, 10), Qt::green));
        QVERIFY(close(nahled.pixel(20, 90), Qt::red));
    }

    void aVanishedPhotoIsRemovedWhileTheOthersTurn() {
        WindowFixture f;
        pripravene(f);
        const QString kopie = dir_.filePath("zmizi.png");
        QFile::copy(png_, kopie);
        // The copy is removed after it has been added, so only the turn finds it missing.
        f.okno.PrijmiPretazeneSoubory({png_, kopie, png60_});
        QFile::remove(kopie);
        ui(f.okno).VyberFotekSeznam->selectAll();
        emit ui(f.okno).VyberFotekTlacitkoVpravo->clicked();

        // The vanished photo is dropped from the list with one kNenalezena box, and the others are
        // still turned once.
        QCOMPARE(soubory(f), (QStringList{"obrazek.png", "maly.png"}));
        QCOMPARE(f.okno.zaznamFotky(0).Otoceni, 1);
        QCOMPARE(f.okno.zaznamFotky(1).Otoceni, 1);
        QCOMPARE(f.seams.messages.texts(), QStringList{kNenalezena});
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }

    // --- The state of the step ------------------------------------------------

    void buttonsFollowTheListAndTheSelection() {
        WindowFixture f;
        pripravene(f);
        // An empty list shows the hint and keeps Next disabled.
        QVERIFY(!ui(f.okno).VyberFotekSeznamInfo->isHidden());
        QVERIFY(!ui(f.okno).VyberFotekTlacitkoNext->isEnabled());
        f.okno.PrijmiPretazeneSoubory({png_, png60_});
        QVERIFY(!ui(f.okno).VyberFotekTlacitkoOdebrat->isEnabled()); // an add selects nothing
        QVERIFY(ui(f.okno).VyberFotekTlacitkoNext->isEnabled());
        ui(f.okno).VyberFotekSeznam->item(0)->setSelected(true);
        // Any selection enables removing and both turn buttons.
        QVERIFY(ui(f.okno).VyberFotekTlacitkoOdebrat->isEnabled());
        QVERIFY(ui(f.okno).VyberFotekTlacitkoVlevo->isEnabled());
        ui(f.okno).VyberFotekSeznam->clearSelection();
        QVERIFY(!ui(f.okno).VyberFotekTlacitkoVpravo->isEnabled());
    }

    void nothingActsWhileBusy() {
        WindowFixture f;
        pripravene(f);
        f.okno.PrijmiPretazeneSoubory({png_, png60_});
        ui(f.okno).VyberFotekSeznam->selectAll();
        // After locking, every button, key and signal below must be ignored.
        f.okno.UzamkniOvladani();

        f.seams.fileDialogs.answers.enqueue({jpg_});
        emit ui(f.okno).VyberFotekTlacitkoPridat->clicked();
        emit ui(f.okno).VyberFotekTlacitkoOdebrat->clicked();
        QTest::keyClick(ui(f.okno).VyberFotekSeznam, Qt::Key_Delete);
        emit ui(f.okno).VyberFotekTlacitkoVpravo->clicked();
        emit ui(f.okno).VyberFotekTlacitkoNext->clicked();

        // The locked add never opened the dialog, so the queued answer stays unused.
        QVERIFY(f.seams.fileDialogs.asked.isEmpty());
        QCOMPARE(f.okno.pocetFotek(), 2);
        QCOMPARE(f.okno.zaznamFotky(0).Otoceni, 0);
        QVERIFY(f.seams.messages.shown.isEmpty());
    }

    void continuingNeedsPhotos() {
        WindowFixture f;
        pripravene(f);
        // Next with an empty list shows the error box instead of moving on.
        emit ui(f.okno).VyberFotekTlacitkoNext->clicked();
        QCOMPARE(
            f.seams.messages.texts(),
            QStringList{"Nejprve musí být vybrány fotky,\nkteré se budou odesílat na server."});
        QCOMPARE(f.seams.messages.shown.first().caption, QStringLiteral("Chyba"));
    }

    void cancellingTheDialogAddsNothing() {
        WindowFixture f;
        pripravene(f);
        // An empty answer queue makes the dialog seam report a cancel.
        emit ui(f.okno).VyberFotekTlacitkoPridat->clicked(); // no answer queued: cancelled
        QCOMPARE(f.okno.pocetFotek(), 0);
        QCOMPARE(f.okno.pripravenost(), THlavniForm::Pripravenost::Pripraveno);
    }
};

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(PhotoListTest)
#include "tst_photo_list.moc"
