/*
 * Tests SnimoraApplication and the start-up checks around it. An exception leaving an event
 * handler is reported through ukazChybu and delivery goes on. nastavVzhled installs the window
 * icon in six sizes and Czech texts for Qt's standard buttons. The built program, run as a child
 * process with no display, prints a Czech sentence and exits with 1. lzeSpustit refuses to start
 * and shows kChybiKodovani when the code page check it is given returns false. main creates the
 * application before qExec so that qApp and the cast to SnimoraApplication refer to that instance.
 */
#include "app/application.h"
#include "app/startup_checks.h"
#include "tests/support/scripted_seams.h"

#include <QCoreApplication>
#include <QIcon>
#include <QProcess>
#include <QTest>
#include <stdexcept>

namespace {

// An object whose event handler fails, as a handler of the program might.
class Failing : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Soubor nelze otevřít.");
        if (e->type() == QEvent::User + 1)
            throw 42;
        return QObject::event(e);
    }
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void anErrorEscapingAHandlerIsShownAndWorkGoesOn() {
        auto* aplikace = static_cast<SnimoraApplication*>(QCoreApplication::instance());
        QStringList shown;
        aplikace->ukazChybu = [&shown](const QString& chyba) { shown.append(chyba); };

        Failing failing;
        QEvent first(QEvent::User);
        QCoreApplication::sendEvent(&failing, &first);
        QEvent second(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&failing, &second);
        QEvent ordinary(QEvent::Type(QEvent::User + 2));
        QCoreApplication::sendEvent(&failing, &ordinary);

        // An error without a text of its own shows an empty text.
        QCOMPARE(shown, (QStringList{QStringLiteral("Soubor nelze otevřít."), QString()}));
        // Clear the hook so no later test calls a lambda that captures this function's local list.
        aplikace->ukazChybu = nullptr;
    }

    void theLookBringsTheIconAndCzechDialogs() {
        nastavVzhled(*qApp);
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        // Each of the six square sizes must be present, and a failure names the missing size.
        for (int size : {16, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        // Qt's own "Cancel" comes back as "Zrušit" only when a Czech translator for Qt's platform
        // texts is installed.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Zrušit"));
    }

    // Without a display the program says so in a sentence and ends with 1,
    // instead of Qt's abort.
    void withoutADisplayTheProgramSaysSoAndEnds_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("named");
        // With neither variable set, the message names both of them. With an unused display
        // number, it names the exact value that was tried.
        QTest::newRow("no display set") << QString() << "DISPLAY ani WAYLAND_DISPLAY";
        QTest::newRow("display without a server") << ":65531"
                                                  << "DISPLAY=:65531";
    }
    void withoutADisplayTheProgramSaysSoAndEnds() {
        QFETCH(QString, display);
        QFETCH(QString, named);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // All three variables are removed so the child inherits no display and no forced platform
        // (such as offscreen) from the test's own environment. Only the row's DISPLAY is put back.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SNIMORA_PROGRAM), {});
        // Sixty seconds gives the check room to fail against a display with no server behind it.
        QVERIFY(program.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(output.contains(QStringLiteral("potřebuje grafické prostředí")),
                 qPrintable(output));
        QVERIFY2(output.contains(named), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("xvfb-run")), qPrintable(output));
        // No qt.qpa lines means the program's check ran and reported before Qt's platform plugin
        // printed its own errors.
        QVERIFY2(!output.contains(QStringLiteral("qt.qpa")), qPrintable(output));
    }

    void withoutTheCodePageTheProgramRefusesToStart_data() {
        QTest::addColumn<bool>("kodovani");
        QTest::newRow("code page present") << true;
        QTest::newRow("code page missing") << false;
    }
    void withoutTheCodePageTheProgramRefusesToStart() {
        QFETCH(bool, kodovani);
        testing_support::ScriptedMessageBoxes zpravy;

        // The code page check is passed in as a callable, so each row decides its outcome. The
        // return value says whether start-up may go on.
        QCOMPARE(lzeSpustit(zpravy, [kodovani] { return kodovani; }), kodovani);

        if (kodovani) {
            QVERIFY(zpravy.shown.isEmpty());
            return;
        }
        // A refusal shows exactly one message, the kChybiKodovani text, with the program's name as
        // the caption.
        QCOMPARE(zpravy.texts(), QStringList{kChybiKodovani});
        QCOMPARE(zpravy.shown.first().caption, QStringLiteral("Snimora nahrávač"));
    }

    void thisBuildHasTheCodePage() {
        // What the program checks at start; the tests of the encoding rely on it too.
        QVERIFY(isWindows1250Available());
    }
};

int main(int argc, char** argv) {
    SnimoraApplication aplikace(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
