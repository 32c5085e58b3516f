/*
 * Estimates the time left from recent photo durations, rounds it by a step that grows with its
 * size, and holds the shown value against small rises. steady rounds the estimate itself and
 * compares it with the value already shown, so the caller keeps that value between calls.
 */
#include "upload/time_left.h"

#include <algorithm>

namespace time_left {

namespace {

using std::chrono::minutes;

// The step the value is rounded to.
seconds stepOf(seconds value) {
    if (value < minutes(10))
        return minutes(1);
    if (value < minutes(60))
        return minutes(5);
    return minutes(10);
}

seconds toNearest(seconds value, seconds step) {
    // Adding half a step before the integer division rounds halves up: 7 min 30 s with a 1 min
    // step gives 8 min.
    return step * ((value + step / 2) / step);
}

} // namespace

seconds estimate(const QList<milliseconds>& photoTimes, int photosLeft,
                 milliseconds spentOnCurrent) {
    if (photoTimes.isEmpty() || photosLeft <= 0)
        return seconds(0);
    const qsizetype counted = std::min<qsizetype>(photoTimes.size(), kRecentPhotos);
    milliseconds sum(0);
    for (qsizetype i = photoTimes.size() - counted; i < photoTimes.size(); ++i)
        sum += std::max(photoTimes[i], milliseconds(0));
    const milliseconds perPhoto = sum / counted;
    const milliseconds left =
        perPhoto * photosLeft - std::clamp(spentOnCurrent, milliseconds(0), perPhoto);
    return std::chrono::duration_cast<seconds>(std::max(left, milliseconds(0)));
}

seconds rounded(seconds estimate) {
    if (estimate < minutes(1))
        return seconds(0);
    // Rounded by the step of its own band: 59 min 50 s is an hour.
    return std::max(toNearest(estimate, stepOf(estimate)), seconds(minutes(1)));
}

seconds steady(std::optional<seconds> shown, seconds estimate) {
    const seconds next = rounded(std::max(estimate, seconds(0)));
    if (!shown || next <= *shown)
        return next;
    // Shown 10 min (step 5 min): an estimate of 14 min rounds to 15 but keeps 10; an estimate
    // above 15 min shows its rounded value.
    return estimate > *shown + stepOf(*shown) ? next : *shown;
}

QString text(seconds shown) {
    const auto allMinutes = std::chrono::duration_cast<minutes>(shown).count();
    if (allMinutes < 1)
        return QStringLiteral("zbývá méně než minuta");
    if (allMinutes < 60)
        return QStringLiteral("zbývá asi %1 min").arg(allMinutes);
    const auto hours = allMinutes / 60;
    const auto rest = allMinutes % 60;
    if (rest == 0)
        return QStringLiteral("zbývá asi %1 h").arg(hours);
    return QStringLiteral("zbývá asi %1 h %2 min").arg(hours).arg(rest);
}

} // namespace time_left
