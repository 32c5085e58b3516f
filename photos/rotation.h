#pragma once

#include "platform/image/image.h"

namespace photos {

// Turns a picture by a photo's recorded rotation (`Otoceni`, -3 ... 3): that
// many quarter turns to the right when positive, to the left when negative.
// Three right turns stay three right turns, so the pixels match what the
// photo list showed. A picture not yet stood upright (orientationTag() other
// than 1) is stood upright first, and put into sRGB: the user turned what the
// list showed.
void applyRotation(platform::Image& image, int quarterTurns);

} // namespace photos
