#pragma once

#include "platform/image/raster_buffer.h"

namespace photos {

// One run of work on photos: adding photos (from the dialog, a drop or the
// command line), turning the selected ones, an upload run. Open one around the
// run: photos of a run reuse each other's memory, and when the run ends that
// memory goes back to the system instead of staying with the program.
class PhotoBatch {
private:
    platform::RasterRecycling recycling_;
};

} // namespace photos
