/*
 * Joins a fixture photo's name onto the compiled-in fixtures folder.
 */
#include "tests/metadata/metadata_fixtures.h"

namespace fixtures {

QString metadataPhoto(const char* name) {
    return QStringLiteral(SNIMORA_METADATA_FIXTURES "/") + QString::fromUtf8(name);
}

} // namespace fixtures
