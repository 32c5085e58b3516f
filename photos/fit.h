#pragma once

namespace photos {

struct FittedSize {
    int width = 0;
    int height = 0;
    bool changed = false;
};

// Shrinks width x height to fit inside maxWidth x maxHeight keeping the aspect:
// first the width, then the height from what that left. The arithmetic is
// extended precision (a 64-bit significand, emulated in integers so every
// platform agrees) with the quotient rounded before the product, and the
// result truncated, so a whole result can come out one less (149 x 149 in
// 100 x 100 gives 100 x 99). The photo list and the upload rely on exactly
// these sizes. A size already inside the box comes back unchanged.
FittedSize PrizpusobRozmery(int width, int height, int maxWidth, int maxHeight);

} // namespace photos
