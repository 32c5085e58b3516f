/*
 * Tracks progress within one photo and across the run, each clamped to its own range.
 */
#include "upload/upload_progress.h"

#include <algorithm>
#include <limits>

void UploadProgress::zacni(int pocetFotek) {
    jedna_ = 0;
    celkem_ = 0;
    // Computed in long long and capped at the int maximum so that a large count cannot overflow; a
    // negative count counts as zero.
    const long long maximum = static_cast<long long>(std::max(pocetFotek, 0)) * kNaFotku;
    maximumCelkem_ =
        static_cast<int>(std::min<long long>(maximum, std::numeric_limits<int>::max()));
}

void UploadProgress::posun(int n) {
    jedna_ = std::clamp(jedna_ + n, 0, kNaFotku);
    celkem_ = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(celkem_) + n, 0, maximumCelkem_));
}
