/*
 * Checks how parseCommandLine turns arguments into a request and a photo list, and that the built
 * program answers --help and --version with no display at all. The first test is table-driven:
 * each row gives the arguments, the expected Request and the expected photos, and both fields of
 * the result are compared. The second starts the program named by SNIMORA_PROGRAM as a child
 * process and reads its exit and output.
 */
#include "app/command_line.h"

#include <QProcess>
#include <QTest>

using Request = CommandLine::Request;
// Lets Request sit in a test table, which QTest::addColumn<Request> and QFETCH(Request, ...) need.
Q_DECLARE_METATYPE(Request)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void everyOtherArgumentIsAPhoto_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Request>("request");
        QTest::addColumn<QStringList>("photos");
        QTest::newRow("nothing") << QStringList{} << Request::Run << QStringList{};
        QTest::newRow("photos in order")
            << QStringList{"b.jpg", "/a/c.png"} << Request::Run << QStringList{"b.jpg", "/a/c.png"};
        QTest::newRow("help") << QStringList{"--help"} << Request::Help << QStringList{};
        // A version or help option wins wherever it stands, and the photos named before it are
        // dropped.
        QTest::newRow("version after a photo")
            << QStringList{"a.jpg", "--version"} << Request::Version << QStringList{};
        // Toolkit options such as -style are not taken by the parser; they stay photo names, in
        // order.
        QTest::newRow("toolkit options are photo names")
            << QStringList{"-style", "x", "-reverse"} << Request::Run
            << QStringList{"-style", "x", "-reverse"};
        // Only the first "--" is dropped and ends option handling; a later "--help" or "--" is
        // kept as a photo.
        QTest::newRow("after --, even --help is a photo")
            << QStringList{"a.jpg", "--", "-rub.jpg", "--help", "--"} << Request::Run
            << QStringList{"a.jpg", "-rub.jpg", "--help", "--"};
        QTest::newRow("an empty argument") << QStringList{""} << Request::Run << QStringList{""};
    }
    void everyOtherArgumentIsAPhoto() {
        QFETCH(QStringList, arguments);
        QFETCH(Request, request);
        QFETCH(QStringList, photos);
        const CommandLine commandLine = parseCommandLine(arguments);
        QCOMPARE(commandLine.request, request);
        QCOMPARE(commandLine.photos, photos);
    }

    // Answered in a terminal without any display.
    void helpAndVersionNeedNoDisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--version")
            << "--version"
            << QStringLiteral("Snimora nahrávač %1").arg(QStringLiteral(SNIMORA_VERSION));
        QTest::newRow("--help") << "--help"
                                << QStringLiteral("Použití: %1 [FOTKA ...]").arg(SNIMORA_PROGRAM);
    }
    void helpAndVersionNeedNoDisplay() {
        QFETCH(QString, option);
        QFETCH(QString, firstLine);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these removed the child has no display or platform to fall back on, so passing
        // shows that help and version are answered before any window system is needed.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SNIMORA_PROGRAM), {option});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Only the first line of standard output is compared.
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).split('\n').first(), firstLine);
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
