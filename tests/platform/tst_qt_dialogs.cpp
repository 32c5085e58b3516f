/*
 * Tests the Qt side of the platform layer by building the open-files dialog and standard message
 * boxes and reading their child widgets, without ever running them. Also covered are the
 * case-insensitive wildcard helper, the SystemClock wait, and DesktopBrowser failing when no
 * browser can be found. initTestCase must install the Czech translations first, because the label
 * and button texts compared later are the translated ones. photos_ is the shared dialog setup,
 * used as it is or copied and changed.
 */
#include "platform/ui/file_filter.h"
#include "platform/ui/qt/qt_seams.h"
#include "platform/ui/qt/qt_translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

// The open-file dialog and the message boxes as the program sets them up,
// looked at without running them.
class QtDialogsTest : public QObject {
    Q_OBJECT

    const platform::OpenFilesOptions photos_{
        QStringLiteral("Vyberte fotky, které chcete nahrát na server"),
        {{QStringLiteral("Podporované formáty (gif,bmp,jpg,png,tif)"),
          {"*.gif", "*.bmp", "*.jpg", "*.jpeg", "*.png", "*.tif"}},
         {QStringLiteral("Všechny soubory"), {"*.*"}}},
        {}};

    // Reads the names from the non-native dialog's list view, found by its object name. If there
    // is no such view, the list is empty and the comparison fails instead of crashing. Sorting
    // removes any dependence on the model's row order.
    static QStringList shownFiles(QFileDialog& dialog) {
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        QStringList names;
        if (!view)
            return names;
        // Rows are counted under the view's root index, which is the folder being shown, not the
        // top of the file system model.
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names.append(view->model()->index(row, 0, root).data().toString());
        names.sort();
        return names;
    }

private slots:
    void initTestCase() {
        QVERIFY2(platform::installQtCzechTranslations(*qApp),
                 "Qt's Czech translations (qt6-translations-l10n) are not installed");
    }

    // Each letter becomes a bracket set of its lower and upper case, and other characters stay as
    // they are. An existing set such as [jJ] is kept whole. "*.*" collapses to "*", so names
    // without a dot also match.
    void wildcardsIgnoreLetterCase_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("wildcard");
        QTest::newRow("extension") << "*.jpg"
                                   << "*.[jJ][pP][gG]";
        QTest::newRow("every file") << "*.*"
                                    << "*";
        QTest::newRow("name with digits and ?") << "img_?7.tif"
                                                << "[iI][mM][gG]_?7.[tT][iI][fF]";
        QTest::newRow("a set stays as it is") << "*.[jJ]pg"
                                              << "*.[jJ][pP][gG]";
        QTest::newRow("Czech letters") << "*.žš"
                                       << "*.[žŽ][šŠ]";
    }
    void wildcardsIgnoreLetterCase() {
        QFETCH(QString, pattern);
        QFETCH(QString, wildcard);
        QCOMPARE(platform::caseInsensitiveWildcard(pattern), wildcard);
    }

    // Names in any letter case that the photo loader accepts show in the
    // list; the file-type list shows its short texts only.
    void fileDialogShowsPhotosInEveryLetterCase() {
        // The files are empty; only their names matter to the filter.
        QTemporaryDir folder;
        const QStringList photos{"a.jpg", "B.JPG", "c.Jpg", "d.jpeg", "e.JPEG",
                                 "f.gif", "g.BMP", "h.Png", "i.tif",  "j.TIF"};
        // scan.tiff checks that *.tif does not match a longer extension, and README has no
        // extension at all.
        const QStringList others{"notes.txt", "scan.tiff", "README"};
        for (const QString& name : photos + others) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QFileDialog dialog;
        // The non-native dialog is needed so the Qt widgets with these object names exist.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        platform::prepareOpenFilesDialog(dialog, photos_);
        dialog.setDirectory(folder.path());

        QCOMPARE(dialog.windowTitle(), photos_.title);
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(0), QStringLiteral("Podporované formáty (gif,bmp,jpg,png,tif)"));
        QCOMPARE(types->itemText(1), QStringLiteral("Všechny soubory"));
        QCOMPARE(types->currentIndex(), 0);

        QStringList expected = photos;
        expected.sort();
        // The file system model fills the list asynchronously, so QTRY_COMPARE polls until the
        // names appear or it times out.
        QTRY_COMPARE(shownFiles(dialog), expected);

        // The second filter, *.*, should show all 13 files: the 10 photos plus the 3 others.
        dialog.selectNameFilter(dialog.nameFilters().at(1));
        expected = photos + others;
        expected.sort();
        QTRY_COMPARE(shownFiles(dialog), expected);
    }

    void fileDialogStartsInTheFolderAskedFor() {
        QTemporaryDir folder;
        platform::OpenFilesOptions options = photos_;
        options.folder = folder.path();
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        platform::prepareOpenFilesDialog(dialog, options);
        QCOMPARE(dialog.directory().absolutePath(), QDir(folder.path()).absolutePath());
    }

    // A desktop without anything that opens an address says so.
    // Events handled during the wait may take longer than the time left
    // (a slow repaint on a loaded machine): the wait still ends on time.
    void theClockWaitEndsWhenItsEventsOutlastIt() {
        QObject busy;
        bool handled = false;
        // The zero-delay timer runs only when events are processed. Its 60 ms sleep is three times
        // the 20 ms wait, so the wait must handle it and still return.
        QTimer::singleShot(0, &busy, [&handled] {
            handled = true;
            QThread::msleep(60);
        });
        platform::SystemClock clock;
        QElapsedTimer timer;
        timer.start();
        // Afterwards, handled proves that the wait processed events rather than just sleeping.
        clock.wait(20);
        QVERIFY(handled);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }

    void aDesktopWithoutABrowserCannotOpenAPage() {
        const QByteArray path = qgetenv("PATH");
        // With PATH pointing at a missing folder and both browser variables unset, no browser
        // command can be located.
        qputenv("PATH", "/nonexistent");
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        platform::DesktopBrowser browser;
        const bool opened = browser.open(QStringLiteral("http://127.0.0.1:9/"));
        // PATH is restored before QVERIFY, because a failing QVERIFY returns from the test and
        // would otherwise leave PATH changed for later tests.
        qputenv("PATH", path);
        QVERIFY(!opened);
    }

    void fileDialogSpeaksCzech() {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        platform::prepareOpenFilesDialog(dialog, photos_);
        auto label = [&dialog](const char* name) {
            auto* l = dialog.findChild<QLabel*>(QLatin1String(name));
            return l ? l->text() : QString();
        };
        // The & marks the mnemonic letter, and these texts come from the translations installed in
        // initTestCase.
        QCOMPARE(label("lookInLabel"), QStringLiteral("Hledat v:"));
        QCOMPARE(label("fileNameLabel"), QStringLiteral("Název &souboru:"));
        QCOMPARE(label("fileTypeLabel"), QStringLiteral("Soubory typu:"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Otevřít"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zrušit"));
    }

    void messageBoxButtonsSpeakCzech() {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No |
                               QMessageBox::Cancel);
        // OK keeps the same text in Czech.
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ano"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Ne"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Zrušit"));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets here need.
QTEST_MAIN(QtDialogsTest)
#include "tst_qt_dialogs.moc"
