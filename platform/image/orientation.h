#pragma once

#include <utility>

namespace platform {

// How a raster stored row by row is laid out for viewing, by the orientation
// values of TIFF and EXIF (tag 274): 1 as stored, 2 mirrored, 3 turned half
// round, 4 upside down, 5-8 with rows and columns swapped (6: the stored top
// row becomes the right column, 8: the left one). Anything else counts as 1.
class OrientedLayout {
public:
    OrientedLayout(int orientation, int storedWidth, int storedHeight)
        : orientation_(orientation >= 1 && orientation <= 8 ? orientation : 1),
          storedWidth_(storedWidth), storedHeight_(storedHeight) {}

    bool swapsSides() const { return orientation_ >= 5; }
    int width() const { return swapsSides() ? storedHeight_ : storedWidth_; }
    int height() const { return swapsSides() ? storedWidth_ : storedHeight_; }

    // Where stored pixel (x, y) lands in the laid-out picture.
    std::pair<int, int> place(int x, int y) const {
        const int right = storedWidth_ - 1 - x, bottom = storedHeight_ - 1 - y;
        switch (orientation_) {
        case 2:
            return {right, y};
        case 3:
            return {right, bottom};
        case 4:
            return {x, bottom};
        case 5:
            return {y, x};
        case 6:
            return {bottom, x};
        case 7:
            return {bottom, right};
        case 8:
            return {y, right};
        default:
            return {x, y};
        }
    }

private:
    int orientation_;
    int storedWidth_;
    int storedHeight_;
};

} // namespace platform
