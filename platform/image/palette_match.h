#pragma once

#include <QHash>
#include <QList>
#include <QtGui/qrgb.h>
#include <cstdint>

namespace platform {

// Finds the palette entry nearest to a colour (squared RGB distance, the
// first of equals wins), remembering the answers: photos repeat colours a lot.
class PaletteMatcher {
public:
    explicit PaletteMatcher(const QList<QRgb>& palette) : palette_(palette) {}

    std::uint8_t nearest(int red, int green, int blue) {
        const std::uint32_t key = (std::uint32_t(red) << 16) | (green << 8) | blue;
        if (auto found = cache_.constFind(key); found != cache_.constEnd())
            return *found;
        std::uint8_t best = 0;
        int bestDistance = 1 << 30;
        for (int i = 0; i < palette_.size(); ++i) {
            const int dr = qRed(palette_[i]) - red;
            const int dg = qGreen(palette_[i]) - green;
            const int db = qBlue(palette_[i]) - blue;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = std::uint8_t(i);
            }
        }
        cache_.insert(key, best);
        return best;
    }

private:
    const QList<QRgb>& palette_;
    QHash<std::uint32_t, std::uint8_t> cache_;
};

} // namespace platform
