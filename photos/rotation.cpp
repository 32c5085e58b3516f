#include "photos/rotation.h"

namespace photos {

void applyRotation(platform::Image& image, int quarterTurns) {
    image.applyOrientation(); // the user's turns come on top of the file's own
    image.applyColourSpace();
    for (int turn = 0; turn < quarterTurns; ++turn)
        image.rotateRight();
    for (int turn = 0; turn < -quarterTurns; ++turn)
        image.rotateLeft();
}

} // namespace photos
