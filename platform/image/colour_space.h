#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// The colour space a photo file describes its RGB samples in, when it is not
// sRGB, and the conversion of such samples into sRGB: the space the photo
// list shows and every upload is sent in (a JPEG without a profile is read as
// sRGB everywhere). A phone's wide-gamut photo (Display P3) left unconverted
// would look faded. Through Little CMS, the only place that includes it.
class ColourSpace {
public:
    // Null when the profile cannot be read, is not for RGB samples, or gives
    // the same colours as sRGB (nothing to convert).
    static std::shared_ptr<const ColourSpace> fromIccProfile(QByteArrayView profile);
    // The colour primaries and transfer characteristics as ITU-T H.273 codes
    // (as HEIF and AVIF's nclx describe their samples). Null for sRGB and its
    // look-alikes (BT.709 primaries with the sRGB or a video curve, or
    // unspecified), and for what cannot be converted faithfully: HDR curves
    // (PQ, HLG) would need tone mapping, and unknown codes mean nothing.
    static std::shared_ptr<const ColourSpace> fromCodePoints(int primaries, int transfer);

    // Converts `count` packed 8-bit RGB pixels in place.
    void toSrgb(std::uint8_t* rgb, std::size_t count) const;

private:
    explicit ColourSpace(QByteArray profile) : profile_(std::move(profile)) {}

    QByteArray profile_; // ICC, as read or as made from the codes
};

} // namespace platform
