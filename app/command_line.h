#pragma once

#include "platform/ui/seams.h"

#include <QString>
#include <QStringList>

// The program's command line: photo paths to add at start-up, plus the two
// questions a user may ask without starting the window. Read by the program
// itself, not by the toolkit, so that no photo name is taken for a toolkit
// option.
struct CommandLine {
    enum class Request { Run, Help, Version };

    Request request = Request::Run;
    QStringList photos;
};

// arguments: everything after the program's own name. "--help" and
// "--version" are answered; "--" makes every later argument a photo, even one
// that begins with "-"; every other argument is a photo path.
CommandLine parseCommandLine(const QStringList& arguments);

// The photos made absolute from this start's own folder, for a program that
// runs in another: a path that is absolute already stays as given.
QStringList absolutePhotoPaths(const QStringList& photos);

// The name the program owns on the session bus while it runs, so that a
// later start finds it (the AppStream id).
inline const QString kProgramBusName = QStringLiteral("cz.snimora.nahravac");

QString helpText(const QString& programName);
QString versionText(const platform::FileVersion& version);
