#pragma once

#include <QImage>

namespace testing_support {

// Smooth gradients, soft shapes and a little grain: a picture that compresses
// and shrinks like a camera's photo, different for each seed.
QImage photoLike(int width, int height, int seed, int grain = 24);

} // namespace testing_support
