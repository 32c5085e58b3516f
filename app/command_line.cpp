/*
 * Reads the program's arguments into a CommandLine, makes photo paths absolute for a program
 * running in another folder, and builds the help and version texts.
 */
#include "app/command_line.h"

#include "core/application_title.h"

#include <QDir>

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine commandLine;
    bool onlyPhotos = false;
    for (const QString& argument : arguments) {
        // After the first "--", every later argument is a photo, even "--help" or another "--";
        // the first "--" itself is dropped.
        if (!onlyPhotos && argument == QLatin1String("--")) {
            onlyPhotos = true;
        } else if (!onlyPhotos && argument == QLatin1String("--help")) {
            // Returns at once, so photos named earlier are dropped: "a.jpg --help b.jpg" gives
            // Help with an empty list.
            return {CommandLine::Request::Help, {}};
        } else if (!onlyPhotos && argument == QLatin1String("--version")) {
            return {CommandLine::Request::Version, {}};
        } else {
            commandLine.photos.append(argument);
        }
    }
    return commandLine;
}

QStringList absolutePhotoPaths(const QStringList& photos) {
    QStringList absolute;
    // Resolved against the current folder at this call: "img/a.jpg" run from /home/u becomes
    // /home/u/img/a.jpg.
    for (const QString& photo : photos)
        absolute.append(QDir::isAbsolutePath(photo) ? photo
                                                    : QDir::current().absoluteFilePath(photo));
    return absolute;
}

QString helpText(const QString& programName) {
    // %1 appears twice in the usage lines; both take programName, and %2 takes the title.
    return QStringLiteral("Použití: %1 [FOTKA ...]\n"
                          "         %1 [--] FOTKA ...\n"
                          "\n"
                          "%2 nahrává fotky do alb služby Snimora. Fotky uvedené na příkazové\n"
                          "řádce se přidají do seznamu po přihlášení. Běží-li program v této\n"
                          "relaci už, předá mu fotky a skončí.\n"
                          "\n"
                          "  --help       vypíše tuto nápovědu a skončí\n"
                          "  --version    vypíše verzi programu a skončí\n"
                          "  --           všechny další argumenty jsou fotky, i když začínají "
                          "znakem \"-\"\n")
        .arg(programName, kApplicationTitle);
}

QString versionText(const platform::FileVersion& version) {
    return kApplicationTitle + QLatin1Char(' ') + version.text() + QLatin1Char('\n');
}
