#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// The time a run has left, as the status line says it ("zbývá asi 4 min"):
// estimated from the photos sent last, rounded coarser the longer it is, and
// kept steady so that it does not jump between two values as photos of
// different sizes go.
namespace time_left {

using std::chrono::milliseconds;
using std::chrono::seconds;

// How many of the last photos sent the estimate is made from.
inline constexpr int kRecentPhotos = 5;
// The estimate shows from the third photo on: two photos sent are the first
// measure worth giving.
inline constexpr int kPhotosMeasuredFirst = 2;

// The mean time of the recent photos (the last kRecentPhotos of them) times
// the photos not yet sent, less what the photo under way has taken so far.
// Never below zero; zero without a measure.
seconds estimate(const QList<milliseconds>& photoTimes, int photosLeft,
                 milliseconds spentOnCurrent);

// The estimate as it is said: below a minute 0 ("less than a minute"); below
// ten minutes the nearest whole minute; below an hour the nearest five
// minutes; beyond, the nearest ten minutes.
seconds rounded(seconds estimate);

// What the status line says next, given what it says now. A smaller rounded
// value is taken at once (time passes); a larger one only once the estimate
// has gone past what is shown by a whole step of its rounding, so a run whose
// photos alternate between large and small does not flicker.
seconds steady(std::optional<seconds> shown, seconds estimate);

// "zbývá méně než minuta", "zbývá asi 4 min", "zbývá asi 1 h 20 min".
QString text(seconds shown);

} // namespace time_left
