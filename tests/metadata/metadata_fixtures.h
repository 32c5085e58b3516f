#pragma once

#include <QString>

// The photos of tests/metadata/fixtures, whose texts exiftool wrote
// (make_fixtures.sh; READINGS.txt holds exiftool's own reading of each).
namespace fixtures {

QString metadataPhoto(const char* name);

} // namespace fixtures
