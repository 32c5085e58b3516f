#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Files that must survive a crash, a kill or a power cut whole: the program's
// own small state files, never the user's documents.
namespace platform {

// Replaces the file at `path` with `content` so that an end at any instant
// leaves either the old file or the new one, never a torn one: the bytes go to
// a new file beside it ("<path>.new", readable by the user only), which is
// flushed to the disk and then takes the old one's name in one step; the
// folder is flushed after it. `beforeRename` runs once the new file is
// complete and before it replaces the old one (tests stop the program there).
// False with `error` set when the file could not be written; the old one is
// then as it was.
bool replaceFileDurably(const QString& path, const QByteArray& content,
                        const std::function<void()>& beforeRename = {}, QString* error = nullptr);

// Appends `line` (which ends with a line feed; it may be several lines) and
// flushes it to the disk. A last line that an earlier end cut short is closed
// first, so the new line stands on its own. The file is made, readable by the
// user only, when missing, unless `mustExist`: then a missing file is a failure.
bool appendLineDurably(const QString& path, const QByteArray& line, QString* error = nullptr,
                       bool mustExist = false);

// Removes the file, and its name from the folder on the disk. Missing is fine.
bool removeFileDurably(const QString& path);

// Makes the folder with its parents; the last one, when made here, is for the
// user only.
bool makePrivateFolder(const QString& folder);

} // namespace platform
