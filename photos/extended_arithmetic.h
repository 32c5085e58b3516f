#pragma once

namespace photos {

// trunc((limit / side) * other) as extended precision computes it: the
// quotient rounded to a 64-bit significand (to nearest, ties to even), the
// product rounded the same way, then truncated toward zero. Done in integers,
// so the result is the same on every compiler and processor, including those
// whose long double is a plain double. A side of zero gives 0.
int truncatedExtendedScale(int limit, int side, int other);

} // namespace photos
