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

QString helpText(const QString& programName);
QString versionText(const platform::FileVersion& version);
