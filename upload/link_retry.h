#pragma once

#include <QString>
#include <chrono>
#include <optional>

// When a request of the run gets no answer from the service (the link
// dropped, the service is down), the run keeps its place and tries the same
// step again after growing pauses: 5, 10, 20 and 40 seconds, then every
// minute, for up to 30 minutes from the first failure.
namespace link_retry {

using std::chrono::seconds;

inline constexpr seconds kGiveUpAfter{30 * 60};

// The pause after the n-th failure in a row (n from 1).
seconds pauseAfter(int failures);

// The pause before the next try after `failures` failures in a row, the
// first of them `sinceDrop` ago: shortened so that no try starts later than
// kGiveUpAfter after the first failure; none once that time has come.
std::optional<seconds> nextPause(int failures, seconds sinceDrop);

// The status line while the run waits: "Spojení se službou se přerušilo.
// Další pokus za 20 s." (whole seconds, never below 1).
QString waitingText(seconds left);

} // namespace link_retry
