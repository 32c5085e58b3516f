/*
 * Checks the desktop-integration helpers against environments and folders that the test builds
 * under one temporary directory. It covers XDG folder lookup from environment variables and
 * user-dirs.dirs, lookup of desktop-file ids along the data folders, writing and quoting of entry
 * files, and copying the icon into the user's hicolor theme. init empties that directory before
 * every slot, so rows share nothing on disk. Where the desktop's own tools are installed
 * (xdg-user-dir, desktop-file-validate, gio, update-desktop-database), their results are the
 * measure the helpers must meet. Some of those tests skip without the tool; others fail.
 */
#include "platform/shell/desktop_entry.h"
#include "platform/shell/desktop_places.h"
#include "platform/shell/user_icon.h"
#include "tests/support/test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using testing_support::readFile;
using testing_support::writeFile;

namespace {

// The home that userDirFromConfig puts in place of $HOME. No folder needs to exist there, since
// that lookup only reads the text it is given.
const QString kHome = QStringLiteral("/home/jirka");

// Every entry test starts from this one entry, with two categories and two MIME types. Tests then
// change only the program, the MIME types or shownInMenus.
platform::DesktopEntry photoEntry(const QString& program) {
    platform::DesktopEntry entry;
    entry.name = QStringLiteral("Snimora nahrávač");
    entry.comment = QStringLiteral("Nahrávání fotek do alb na Snimora");
    entry.program = program;
    entry.icon = QStringLiteral("snimora-nahravac");
    entry.categories = {QStringLiteral("Graphics"), QStringLiteral("Photography")};
    entry.mimeTypes = {QStringLiteral("image/jpeg"), QStringLiteral("image/png")};
    return entry;
}

// An environment of NAME=value items, "@" in a value standing for root.
QProcessEnvironment environmentOf(const QStringList& variables, const QString& root) {
    QProcessEnvironment environment;
    for (const QString& variable : variables) {
        // The split is at the first '='. For "XDG_DATA_DIRS=share::/usr/share/:./x", that gives
        // the name XDG_DATA_DIRS and the value share::/usr/share/:./x.
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        // replace works on the copy returned by mid, so the caller's list is left as it was.
        environment.insert(variable.left(equals),
                           variable.mid(equals + 1).replace(QLatin1Char('@'), root));
    }
    return environment;
}

// A program that writes the arguments it was started with, one per line.
void writeArgumentRecorder(const QString& path, const QString& record) {
    // The script writes to record.part and only then renames it, so waitForFile never sees a
    // half-written record. Because the record path sits inside single quotes, it must not contain
    // one; the program's own path may.
    QVERIFY(writeFile(path, "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done > '" +
                                record.toUtf8() + ".part'\nmv '" + record.toUtf8() + ".part' '" +
                                record.toUtf8() + "'\n"));
    // Adds owner execute, so gio can start the script directly.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

// Polls every 20 ms for up to 20 seconds. No event loop is needed, since the file comes from
// another process. The final check lets a file that appears right at the deadline still count.
bool waitForFile(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path) && timer.elapsed() < 20000)
        QThread::msleep(20);
    return QFile::exists(path);
}

} // namespace

class DesktopShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Removing and recreating the folder before each slot, data rows included, keeps one row's
    // files from changing the next row's result.
    void init() {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    // --- Where things go --------------------------------------------------

    void userDirIsReadAsTheReferenceLookupReadsIt_data() {
        QTest::addColumn<QByteArray>("userDirs");
        QTest::addColumn<QString>("desktop");
        // Rows: the value must be double-quoted and either start with $HOME/ or be absolute. A
        // backslash escapes a quote, blanks around '=' are allowed, the last line wins, and $(...)
        // stays plain text.
        QTest::newRow("home relative")
            << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Plocha\"\n") << kHome + "/Plocha";
        QTest::newRow("absolute with a blank")
            << QByteArray("XDG_DESKTOP_DIR=\"/srv/pracovní plocha\"\n")
            << QStringLiteral("/srv/pracovní plocha");
        QTest::newRow("escaped quote")
            << QByteArray("XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"\n") << kHome + "/a\"b";
        QTest::newRow("indented, blanks around =")
            << QByteArray("  \tXDG_DESKTOP_DIR =\t\"$HOME/x\"\n") << kHome + "/x";
        QTest::newRow("the last one wins")
            << QByteArray("XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n")
            << kHome + "/b";
        QTest::newRow("a command is text, never run")
            << QByteArray("XDG_DESKTOP_DIR=\"$HOME/P$(touch x)\"\n") << kHome + "/P$(touch x)";
        // "$HOME/" comes back as the home with a trailing slash. desktopPlaces later reads this as
        // "no desktop folder".
        QTest::newRow("no desktop folder")
            << QByteArray("XDG_DESKTOP_DIR=\"$HOME/\"\n") << kHome + "/";
        // A value that is unquoted, relative, commented out or under another key gives an empty
        // string, meaning no setting was found.
        QTest::newRow("unquoted: passed over")
            << QByteArray("XDG_DESKTOP_DIR=$HOME/bare\n") << QString();
        QTest::newRow("relative: passed over")
            << QByteArray("XDG_DESKTOP_DIR=\"Plocha\"\n") << QString();
        QTest::newRow("commented out")
            << QByteArray("# XDG_DESKTOP_DIR=\"$HOME/x\"\n") << QString();
        QTest::newRow("another folder only")
            << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/Stažené\"\n") << QString();
    }
    void userDirIsReadAsTheReferenceLookupReadsIt() {
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, desktop);
        // DESKTOP selects the XDG_DESKTOP_DIR key.
        QCOMPARE(platform::userDirFromConfig(userDirs, "DESKTOP", kHome), desktop);
    }

    void placesFollowTheEnvironment_data() {
        QTest::addColumn<QStringList>("variables"); // NAME=value, "@" stands for the temp folder
        QTest::addColumn<QByteArray>("userDirs");   // written to @/config/user-dirs.dirs
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("applications");
        // With no XDG_CONFIG_HOME and no user-dirs file, the desktop falls back to HOME/Desktop
        // and applications to HOME/.local/share/applications.
        QTest::newRow("defaults") << QStringList{"HOME=@/home"} << QByteArray() << "@/home/Desktop"
                                  << "@/home/.local/share/applications";
        QTest::newRow("XDG folders")
            << QStringList{"HOME=@/home", "XDG_CONFIG_HOME=@/config", "XDG_DATA_HOME=@/data"}
            << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Plocha\"\n") << "@/home/Plocha"
            << "@/data/applications";
        // Relative XDG_CONFIG_HOME and XDG_DATA_HOME are dropped, so the user-dirs file under
        // @/config is never read, even though one is written, and the defaults apply.
        QTest::newRow("relative XDG folders are ignored")
            << QStringList{"HOME=@/home", "XDG_CONFIG_HOME=config", "XDG_DATA_HOME=data"}
            << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Plocha\"\n") << "@/home/Desktop"
            << "@/home/.local/share/applications";
        // Unlike userDirFromConfig, which returns the home with a slash, desktopPlaces turns
        // "$HOME/" into an empty desktop path.
        QTest::newRow("desktop turned off")
            << QStringList{"HOME=@/home", "XDG_CONFIG_HOME=@/config"}
            << QByteArray("XDG_DESKTOP_DIR=\"$HOME/\"\n") << QString()
            << "@/home/.local/share/applications";
    }
    void placesFollowTheEnvironment() {
        QFETCH(QStringList, variables);
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, desktop);
        QFETCH(QString, applications);
        const QString root = dir_.path();
        const QProcessEnvironment environment = environmentOf(variables, root);
        // Rows with no user-dirs text write no file at all.
        if (!userDirs.isEmpty())
            QVERIFY(writeFile(root + "/config/user-dirs.dirs", userDirs));

        const platform::DesktopPlaces places = platform::desktopPlaces(environment);
        // The expected paths use '@' as well and are resolved against the same root before
        // comparing.
        QCOMPARE(places.desktop, QString(desktop).replace(QLatin1Char('@'), root));
        QCOMPARE(places.applications, QString(applications).replace(QLatin1Char('@'), root));
    }

    void dataFoldersFollowTheEnvironment_data() {
        QTest::addColumn<QStringList>("variables"); // NAME=value, "@" stands for the temp folder
        QTest::addColumn<QStringList>("folders");
        // Without XDG variables the list is HOME/.local/share, then /usr/local/share and
        // /usr/share, in that order.
        QTest::newRow("defaults") << QStringList{"HOME=@/home"}
                                  << QStringList{"@/home/.local/share", "/usr/local/share",
                                                 "/usr/share"};
        QTest::newRow("XDG folders")
            << QStringList{"HOME=@/home", "XDG_DATA_HOME=@/data", "XDG_DATA_DIRS=/opt/x/share:/s"}
            << QStringList{"@/data", "/opt/x/share", "/s"};
        // "share", the empty part and "./x" are dropped, and "/usr/share/" loses its trailing
        // slash. The relative XDG_DATA_HOME falls back to HOME/.local/share.
        QTest::newRow("relative and empty parts are passed over")
            << QStringList{"HOME=@/home", "XDG_DATA_HOME=data",
                           "XDG_DATA_DIRS=share::/usr/share/:./x"}
            << QStringList{"@/home/.local/share", "/usr/share"};
    }
    void dataFoldersFollowTheEnvironment() {
        QFETCH(QStringList, variables);
        QFETCH(QStringList, folders);
        const QString root = dir_.path();
        // replaceInStrings changes the fetched list in place and returns it, so the expected list
        // already has the real root.
        QCOMPARE(platform::dataFolders(environmentOf(variables, root)),
                 folders.replaceInStrings("@", root));
    }

    void stateFolderFollowsTheEnvironment_data() {
        QTest::addColumn<QStringList>("variables"); // NAME=value, "@" stands for the temp folder
        QTest::addColumn<QString>("folder");
        QTest::newRow("default") << QStringList{"HOME=@/home"}
                                 << QStringLiteral("@/home/.local/state/Kestrava/Zorvik");
        // The trailing slash on XDG_STATE_HOME does not lead to a doubled slash in the result.
        QTest::newRow("XDG_STATE_HOME") << QStringList{"HOME=@/home", "XDG_STATE_HOME=@/state/"}
                                        << QStringLiteral("@/state/Kestrava/Zorvik");
        QTest::newRow("a relative one is passed over")
            << QStringList{"HOME=@/home", "XDG_STATE_HOME=state"}
            << QStringLiteral("@/home/.local/state/Kestrava/Zorvik");
    }
    void stateFolderFollowsTheEnvironment() {
        QFETCH(QStringList, variables);
        QFETCH(QString, folder);
        const QString root = dir_.path();
        QCOMPARE(platform::programStateFolder(environmentOf(variables, root)),
                 folder.replace(QLatin1Char('@'), root));
    }

    // The desktop shows one entry per desktop-file id, the first it finds
    // along the data folders: any of them counts as the program's entry.
    void anEntryOfTheIdInAnyDataFolderCounts_data() {
        QTest::addColumn<QString>("file"); // relative to the temp folder
        QTest::addColumn<bool>("counts");
        QTest::newRow("none") << QString() << false;
        QTest::newRow("the user's")
            << "home/.local/share/applications/snimora-nahravac.desktop" << true;
        QTest::newRow("the system's, second folder")
            << "usr/share/applications/snimora-nahravac.desktop" << true;
        // A desktop-file id joins subfolders with '-', so applications/a/b.desktop has the id
        // a-b.desktop. A subfolder that spells the id therefore counts.
        QTest::newRow("in a subfolder that spells the id")
            << "usr/local/share/applications/snimora/nahravac.desktop" << true;
        QTest::newRow("another id") << "usr/share/applications/snimora-nahravac-2.desktop" << false;
        QTest::newRow("a subfolder that does not spell it")
            << "usr/share/applications/jine/snimora-nahravac.desktop" << false;
        QTest::newRow("outside applications") << "usr/share/snimora-nahravac.desktop" << false;
        // A link whose target does not exist still counts: the entry is found by its own name, not
        // by what it points to.
        QTest::newRow("a link to nowhere") << "link" << true;
    }
    void anEntryOfTheIdInAnyDataFolderCounts() {
        QFETCH(QString, file);
        QFETCH(bool, counts);
        const QString root = dir_.path();
        QProcessEnvironment environment;
        // No XDG_DATA_HOME is set, so the user's folder is HOME/.local/share. The two system
        // folders are searched in the order given.
        environment.insert(QStringLiteral("HOME"), root + "/home");
        environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                           root + "/usr/local/share:" + root + "/usr/share");
        if (file == "link") {
            QDir().mkpath(root + "/usr/share/applications");
            // The link points at gone.desktop, which is never created.
            QVERIFY(QFile::link(root + "/gone.desktop",
                                root + "/usr/share/applications/snimora-nahravac.desktop"));
        } else if (!file.isEmpty()) {
            QVERIFY(writeFile(root + '/' + file, "[Desktop Entry]\n"));
        }
        QCOMPARE(platform::applicationEntryExists(QStringLiteral("snimora-nahravac.desktop"),
                                                  environment),
                 counts);
    }

    // The desktop and pictures folders are the ones the desktop's own tool
    // names. (For a relative path, which names no folder, the tool echoes it;
    // the lookup of the desktop libraries passes it over, and so does this one.)
    void desktopFolderAgreesWithXdgUserDir_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("userDirs");
        // Even the empty row writes a user-dirs file, since writeFile is called for every row.
        QTest::newRow("none") << "DESKTOP" << QByteArray();
        QTest::newRow("Czech") << "DESKTOP" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Plocha\"\n");
        QTest::newRow("absolute") << "DESKTOP"
                                  << QByteArray("XDG_DESKTOP_DIR=\"/srv/plocha jirky\"\n");
        QTest::newRow("escaped") << "DESKTOP" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"\n");
        QTest::newRow("no pictures folder named") << "PICTURES" << QByteArray();
        QTest::newRow("Czech pictures")
            << "PICTURES" << QByteArray("XDG_PICTURES_DIR=\"$HOME/Obrázky\"\n");
        QTest::newRow("pictures in the home itself")
            << "PICTURES" << QByteArray("XDG_PICTURES_DIR=\"$HOME/\"\n");
    }
    void desktopFolderAgreesWithXdgUserDir() {
        QFETCH(QString, folder);
        QFETCH(QByteArray, userDirs);
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir"));
        if (tool.isEmpty())
            QSKIP("xdg-user-dir is not installed (scripts/install-deps.sh installs it)");
        const QString root = dir_.path();
        QVERIFY(writeFile(root + "/config/user-dirs.dirs", userDirs));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), root + "/home");
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + "/config");
        // A bare PATH lets the tool's script find its own commands while the rest of the
        // environment stays empty.
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));

        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(tool, {folder});
        QVERIFY(process.waitForFinished(10000));
        const QString reported = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        const platform::DesktopPlaces places = platform::desktopPlaces(environment);
        // cleanPath drops the trailing slash the tool may print. In the "pictures in the home
        // itself" row this means places.pictures must be the home folder itself.
        QCOMPARE(folder == u"DESKTOP" ? places.desktop : places.pictures,
                 QDir::cleanPath(reported));
    }

    // --- Entry files ------------------------------------------------------

    void execArgumentsAreQuotedWhenTheyMustBe_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        // Quotes are added only when a character needs them, so plain paths and non-ASCII letters
        // stay bare.
        QTest::newRow("plain") << "/usr/bin/snimora-nahravac"
                               << "/usr/bin/snimora-nahravac";
        QTest::newRow("Czech letters")
            << QStringLiteral("/opt/nahrávač/p") << QStringLiteral("/opt/nahrávač/p");
        QTest::newRow("blank") << "/opt/my apps/p"
                               << "\"/opt/my apps/p\"";
        QTest::newRow("quote, dollar, backtick, backslash") << "/o/a\"b$c`d\\e"
                                                            << "\"/o/a\\\"b\\$c\\`d\\\\e\"";
        QTest::newRow("single quote and shell signs") << "/o/it's;&|<>~*?#()"
                                                      << "\"/o/it's;&|<>~*?#()\"";
        // A percent is doubled so it is not read as a field code, and on its own it does not need
        // quotes.
        QTest::newRow("percent") << "/o/100%/p"
                                 << "/o/100%%/p";
    }
    void execArgumentsAreQuotedWhenTheyMustBe() {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(platform::execArgument(argument), quoted);
    }

    void anEntryNamesTheProgramItsFilesAndTheMenu() {
        // The program path has a blank, which forces quotes, and a backslash, which is escaped
        // twice in Exec.
        platform::DesktopEntry entry = photoEntry(QStringLiteral("/opt/my apps/a\\b"));
        entry.shownInMenus = false;
        // value() requires the text to exist. In Exec the quoting turns the one backslash into
        // two, and the entry file's string escaping doubles them again to four. TryExec is not
        // quoted, so it has two. Files are passed with %F, and shownInMenus false gives
        // NoDisplay=true.
        QCOMPARE(QString::fromUtf8(platform::desktopEntryText(entry).value()),
                 QStringLiteral("[Desktop Entry]\n"
                                "Type=Application\n"
                                "Version=1.0\n"
                                "Name=Snimora nahrávač\n"
                                "Comment=Nahrávání fotek do alb na Snimora\n"
                                "Exec=\"/opt/my apps/a\\\\\\\\b\" %F\n"
                                "TryExec=/opt/my apps/a\\\\b\n"
                                "Icon=snimora-nahravac\n"
                                "Terminal=false\n"
                                "Categories=Graphics;Photography;\n"
                                "MimeType=image/jpeg;image/png;\n"
                                "NoDisplay=true\n"));
    }

    void writtenEntriesPassTheValidator_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("launcher");
        QTest::addColumn<bool>("withTypes");
        const QStringList programs = {
            QStringLiteral("/usr/bin/snimora-nahravac"), QStringLiteral("/opt/nahrávač fotek/p"),
            QStringLiteral("/o/a\"b$c`d\\e it's;&|<>~*?#()"), QStringLiteral("/o/100%/p")};
        for (const QString& program : programs) {
            // Each program is written twice: as a menu entry with MIME types, and as a desktop
            // launcher without them.
            QTest::addRow("menu, %s", qPrintable(program)) << program << false << true;
            QTest::addRow("desktop, %s", qPrintable(program)) << program << true << false;
        }
    }
    void writtenEntriesPassTheValidator() {
        QFETCH(QString, program);
        QFETCH(bool, launcher);
        QFETCH(bool, withTypes);
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(),
                 "desktop-file-validate is missing: run scripts/install-deps.sh");
        platform::DesktopEntry entry = photoEntry(program);
        if (!withTypes)
            entry.mimeTypes.clear();
        const QString path = dir_.filePath("snimora-nahravac.desktop");
        QVERIFY(platform::writeDesktopEntry(path, entry,
                                            launcher ? platform::EntryUse::DesktopLauncher
                                                     : platform::EntryUse::Menu));

        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(validator, {path});
        QVERIFY(process.waitForFinished(10000));
        const QByteArray output = process.readAll();
        // An empty output is required as well as exit code 0, so warnings also fail the test. The
        // message shows the validator's output together with the written file.
        QVERIFY2(process.exitCode() == 0 && output.isEmpty(),
                 (output + "\n" + readFile(path)).constData());
    }

    // The desktop's own launcher (GLib, as GNOME, Xfce and their file managers
    // use it) runs the program with the chosen files as they are named.
    void theDesktopStartsTheProgramWithTheChosenFiles() {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("gio is not installed (scripts/install-deps.sh installs it)");
        // The program lives in a folder whose name holds blanks, quotes, a backslash, $HOME, shell
        // signs and non-ASCII letters, all of which Exec must carry through unchanged.
        const QString program =
            dir_.filePath(QStringLiteral("nahrávač $HOME's \"q\" `x\\y;&|<>~*?#()/program"));
        const QString record = dir_.filePath("arguments");
        writeArgumentRecorder(program, record);
        const QString entryPath = dir_.filePath("snimora-nahravac.desktop");
        QVERIFY(
            platform::writeDesktopEntry(entryPath, photoEntry(program), platform::EntryUse::Menu));

        // The files need not exist. They test a leading dash, a blank, a percent sign and $HOME
        // reaching the program as literal text.
        const QStringList photos = {dir_.filePath("výlet 1.jpg"), dir_.filePath("-rub.png"),
                                    dir_.filePath("100% $HOME.jpg")};
        QProcess launch;
        launch.setProcessChannelMode(QProcess::MergedChannels);
        launch.start(gio, QStringList{QStringLiteral("launch"), entryPath} + photos);
        QVERIFY(launch.waitForFinished(20000));
        QVERIFY2(launch.exitCode() == 0, launch.readAll().constData());
        QVERIFY(waitForFile(record));
        // The recorder prints one argument per line, so this compares the exact order and spelling
        // of the arguments gio passed.
        QCOMPARE(QString::fromUtf8(readFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 photos);
    }

    // GLib offers an entry in "Open with" only once its folder's MIME cache
    // names it: asked through gio itself, over data folders of the test's own.
    void anEntryWithFileTypesIsOfferedForThemAtOnce_data() {
        QTest::addColumn<bool>("withTypes");
        QTest::addColumn<QByteArray>("offered");
        QTest::newRow("with types") << true
                                    << QByteArray("Registered applications:\n"
                                                  "\tsnimora-nahravac.desktop\n");
        QTest::newRow("without") << false << QByteArray("No default applications");
    }
    void anEntryWithFileTypesIsOfferedForThemAtOnce() {
        QFETCH(bool, withTypes);
        QFETCH(QByteArray, offered);
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        QVERIFY2(!gio.isEmpty(), "gio is missing: run scripts/install-deps.sh");
        QVERIFY2(
            !QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty(),
            "update-desktop-database is missing: run scripts/install-deps.sh");
        const QString root = dir_.path();
        const QString program = root + "/bin/snimora-nahravac";
        writeArgumentRecorder(program, root + "/arguments");
        platform::DesktopEntry entry = photoEntry(program);
        if (!withTypes)
            entry.mimeTypes.clear();
        const QString applications = root + "/data/applications";
        QDir().mkpath(applications);
        QVERIFY(platform::writeDesktopEntry(applications + "/snimora-nahravac.desktop", entry,
                                            platform::EntryUse::Menu));
        // Writing an entry with MIME types creates mimeinfo.cache in its folder. Without types, no
        // cache file appears there.
        QCOMPARE(QFileInfo::exists(applications + "/mimeinfo.cache"), withTypes);

        // The rest of the system environment is kept so gio can run, while every XDG folder points
        // into the temporary directory.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), root + "/home");
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root + "/data");
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + "/config");
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root + "/config-dirs");
        // The system data folder is empty, so no installed program can appear in gio's answer.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), root + "/system");
        QProcess mime;
        mime.setProcessEnvironment(environment);
        mime.setProcessChannelMode(QProcess::MergedChannels);
        mime.start(gio, {QStringLiteral("mime"), QStringLiteral("image/jpeg")});
        QVERIFY(mime.waitForFinished(20000));
        const QByteArray output = mime.readAll();
        QVERIFY2(output.contains(offered), output.constData());
    }

    void aPathThatCannotStandInExecWritesNothing_data() {
        QTest::addColumn<QString>("program");
        // An '=' or a line break cannot stand in the Exec value, and an empty path names no
        // program.
        QTest::newRow("equals sign") << "/opt/a=b/p";
        QTest::newRow("line break") << "/opt/a\nb/p";
        QTest::newRow("empty") << QString();
    }
    void aPathThatCannotStandInExecWritesNothing() {
        QFETCH(QString, program);
        const QString path = dir_.filePath("snimora-nahravac.desktop");
        // The text is an empty optional, and no file is left behind.
        QVERIFY(!platform::desktopEntryText(photoEntry(program)));
        QVERIFY(!platform::writeDesktopEntry(path, photoEntry(program), platform::EntryUse::Menu));
        QVERIFY(!QFileInfo::exists(path));
    }

    void anExistingFileIsNeverReplaced() {
        const QString path = dir_.filePath("snimora-nahravac.desktop");
        QVERIFY(writeFile(path, "the user's own"));
        // writeDesktopEntry returns false and leaves the existing file's contents as they were.
        QVERIFY(!platform::writeDesktopEntry(path, photoEntry("/usr/bin/p"),
                                             platform::EntryUse::DesktopLauncher));
        QCOMPARE(readFile(path), QByteArray("the user's own"));

        // Nor is a link followed to make a file somewhere else.
        const QString link = dir_.filePath("link.desktop");
        const QString target = dir_.filePath("elsewhere/target.desktop");
        // The link's target folder does not exist. Following the link would have to create it, and
        // the test checks that this does not happen.
        QVERIFY(QFile::link(target, link));
        QVERIFY(
            !platform::writeDesktopEntry(link, photoEntry("/usr/bin/p"), platform::EntryUse::Menu));
        QVERIFY(!QFileInfo::exists(target));
    }

    void aDesktopLauncherIsExecutableAndMarkedTrusted_data() {
        QTest::addColumn<bool>("launcher");
        QTest::newRow("desktop launcher") << true;
        QTest::newRow("menu entry") << false;
    }
    void aDesktopLauncherIsExecutableAndMarkedTrusted() {
        QFETCH(bool, launcher);
        // A stand-in for the desktop's gio tool that notes how it was called.
        const QString bin = dir_.filePath("bin");
        const QString calls = dir_.filePath("gio-calls");
        QVERIFY(writeFile(bin + "/gio", "#!/bin/sh\necho \"$*\" >> '" + calls.toUtf8() + "'\n"));
        QFile::setPermissions(bin + "/gio", QFile::permissions(bin + "/gio") | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Putting this folder first on PATH makes writeDesktopEntry call this gio. The guard
        // restores PATH even when a QVERIFY returns early.
        qputenv("PATH", bin.toUtf8() + ':' + path);
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });

        const QString entry = dir_.filePath("Plocha/snimora-nahravac.desktop");
        QDir().mkpath(dir_.filePath("Plocha"));
        QVERIFY(platform::writeDesktopEntry(entry, photoEntry("/usr/bin/snimora-nahravac"),
                                            launcher ? platform::EntryUse::DesktopLauncher
                                                     : platform::EntryUse::Menu));

        // Only a desktop launcher gets the execute bit.
        QCOMPARE(QFileInfo(entry).isExecutable(), launcher);
        QVERIFY(QFile::permissions(entry) & QFile::ReadOther);
        // The entry is readable by everyone but not writable by others.
        QVERIFY(!(QFile::permissions(entry) & QFile::WriteOther));
        // The checksum is taken over the finished file, so the gio calls must come after the
        // content is final.
        const QByteArray checksum =
            QCryptographicHash::hash(readFile(entry), QCryptographicHash::Sha256).toHex();
        // A launcher gets two gio calls, the trusted flag first and then the xfce-exe-checksum. A
        // menu entry gets none, so the calls file stays empty.
        const QByteArray expected = launcher ? "set -t string " + entry.toUtf8() +
                                                   " metadata::trusted true\n" + "set -t string " +
                                                   entry.toUtf8() +
                                                   " metadata::xfce-exe-checksum " + checksum + "\n"
                                             : QByteArray();
        QCOMPARE(readFile(calls), expected);
    }

    // --- Icon -------------------------------------------------------------

    void theIconIsCopiedOnlyWhereTheThemeLacksIt() {
        const QString root = dir_.path();
        // The source theme has the icon in two sizes, plus another icon that must not be copied.
        QVERIFY(writeFile(root + "/source/48x48/apps/snimora-nahravac.png", "48"));
        QVERIFY(writeFile(root + "/source/256x256/apps/snimora-nahravac.png", "256"));
        QVERIFY(writeFile(root + "/source/48x48/apps/other.png", "other"));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), root + "/home");
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), root + "/system");
        // Neither the user's theme nor the empty system folder has the icon yet.
        QVERIFY(!platform::hicolorHasIcon(QStringLiteral("snimora-nahravac"), environment));

        const platform::DesktopPlaces places = platform::desktopPlaces(environment);
        // The user already has a 48 px copy of the icon, which must survive.
        QVERIFY(writeFile(places.hicolorIcons + "/48x48/apps/snimora-nahravac.png", "the user's"));
        // The copy reports success even though one size is skipped.
        QVERIFY(platform::copyIconIntoUserTheme(root + "/source",
                                                QStringLiteral("snimora-nahravac"), places));
        QCOMPARE(readFile(places.hicolorIcons + "/48x48/apps/snimora-nahravac.png"),
                 QByteArray("the user's"));
        QCOMPARE(readFile(places.hicolorIcons + "/256x256/apps/snimora-nahravac.png"),
                 QByteArray("256"));
        // Only the named icon is copied; the other icon in the source stays behind.
        QVERIFY(!QFileInfo::exists(places.hicolorIcons + "/48x48/apps/other.png"));
        // The icon now found is the one in the user's own hicolor theme.
        QVERIFY(platform::hicolorHasIcon(QStringLiteral("snimora-nahravac"), environment));

        // An icon of the system's theme is enough.
        QVERIFY(writeFile(root + "/system/icons/hicolor/64x64/apps/jine.png", "64"));
        // A system hicolor icon under XDG_DATA_DIRS counts in any size, with nothing in the user's
        // theme.
        QVERIFY(platform::hicolorHasIcon(QStringLiteral("jine"), environment));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(DesktopShellTest)
#include "tst_desktop_shell.moc"
