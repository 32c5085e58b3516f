#pragma once

#include "platform/ui/seams.h"

#include <QString>

namespace platform {

// A wildcard that matches its letters in either case, for file dialogs that
// match case-sensitively: "*.jpg" -> "*.[jJ][pP][gG]". "*.*", which means
// every file, becomes "*", so that names without a dot show too.
QString caseInsensitiveWildcard(const QString& pattern);

// The Qt name-filter entry of a file-type list entry: "Text (pattern ...)",
// the patterns made case-insensitive.
QString qtNameFilter(const FileFilter& filter);

} // namespace platform
