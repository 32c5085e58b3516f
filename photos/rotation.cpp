#include "photos/rotation.h"

namespace photos {

void applyRotation(platform::Image& image, int quarterTurns) {
    for (int turn = 0; turn < quarterTurns; ++turn)
        image.rotateRight();
    for (int turn = 0; turn < -quarterTurns; ++turn)
        image.rotateLeft();
}

} // namespace photos
