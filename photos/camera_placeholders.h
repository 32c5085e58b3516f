#pragma once

#include <QString>

namespace photos {

// True when a description is one a camera or phone writes into every photo
// by itself ("OLYMPUS DIGITAL CAMERA"), compared after trimming: it says
// nothing of the photo, so the photo counts as having no description.
bool isCameraPlaceholder(const QString& description);

} // namespace photos
