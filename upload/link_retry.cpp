/*
 * Computes retry pauses capped by the give-up time, and the waiting text.
 */
#include "upload/link_retry.h"

#include <algorithm>

namespace link_retry {

seconds pauseAfter(int failures) {
    static constexpr seconds kFirstPauses[] = {seconds(5), seconds(10), seconds(20), seconds(40)};
    // A count below 1 gets the first pause; from the fifth failure on, 60 s.
    if (failures < 1)
        return kFirstPauses[0];
    if (failures <= static_cast<int>(std::size(kFirstPauses)))
        return kFirstPauses[failures - 1];
    return seconds(60);
}

std::optional<seconds> nextPause(int failures, seconds sinceDrop) {
    const seconds left = kGiveUpAfter - std::max(sinceDrop, seconds(0));
    if (left <= seconds(0))
        return std::nullopt;
    // Six failures with 29 min 30 s gone leave 30 s, so the pause is 30 s, not 60.
    return std::min(pauseAfter(failures), left);
}

QString waitingText(seconds left) {
    return QStringLiteral("Spojení se službou se přerušilo. Další pokus za %1 s.")
        .arg(std::max<qint64>(left.count(), 1));
}

} // namespace link_retry
