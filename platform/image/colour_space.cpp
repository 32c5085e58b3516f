#include "platform/image/colour_space.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include <lcms2.h>

namespace platform {
namespace {

// Profiles larger than this are not colour descriptions of a photo.
constexpr qsizetype kMaxProfileBytes = 4 << 20;
// Below this many pixels a plain transform is cheaper than one that Little
// CMS first optimises into tables (a few milliseconds to build).
constexpr std::size_t kOptimiseFromPixels = 32768;

class Profile {
public:
    explicit Profile(cmsHPROFILE handle) : handle_(handle) {}
    ~Profile() {
        if (handle_)
            cmsCloseProfile(handle_);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    cmsHPROFILE get() const { return handle_; }

private:
    cmsHPROFILE handle_;
};

class Transform {
public:
    Transform(cmsHPROFILE from, cmsUInt32Number flags) {
        const Profile srgb(cmsCreate_sRGBProfile());
        if (from && srgb.get())
            handle_ = cmsCreateTransform(from, TYPE_RGB_8, srgb.get(), TYPE_RGB_8,
                                         INTENT_PERCEPTUAL, flags);
    }
    ~Transform() {
        if (handle_)
            cmsDeleteTransform(handle_);
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    cmsHTRANSFORM get() const { return handle_; }

private:
    cmsHTRANSFORM handle_ = nullptr;
};

Profile openProfile(QByteArrayView bytes) {
    if (bytes.isEmpty() || bytes.size() > kMaxProfileBytes)
        return Profile(nullptr);
    return Profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
}

// Whether the profile turns colours into themselves (within rounding): an
// sRGB profile under another name, which is most of them.
bool actsAsSrgb(cmsHPROFILE profile) {
    const Transform transform(profile, cmsFLAGS_NOOPTIMIZE);
    if (!transform.get())
        return true; // nothing that can convert: the samples stay as stored
    constexpr std::array<std::uint8_t, 3> kProbes[] = {
        {0, 0, 0},       {255, 255, 255}, {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
        {128, 128, 128}, {200, 100, 50},  {30, 160, 90}, {60, 80, 220}, {240, 230, 40},
        {20, 20, 20},    {255, 128, 200}, {90, 40, 10},  {10, 60, 120}, {180, 220, 240}};
    for (const auto& probe : kProbes) {
        std::array<std::uint8_t, 3> out = probe;
        cmsDoTransform(transform.get(), out.data(), out.data(), 1);
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(out[c]) - int(probe[c])) > 1)
                return false;
    }
    return true;
}

struct Chromaticities {
    cmsCIExyY white;
    cmsCIExyYTRIPLE primaries;
};

constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};
constexpr cmsCIExyY kIlluminantC{0.310, 0.316, 1.0};
constexpr cmsCIExyY kDciWhite{0.314, 0.351, 1.0};

// ITU-T H.273, table 2. BT.709 (1) and unspecified (2) are sRGB's own.
std::optional<Chromaticities> chromaticities(int primaries) {
    const auto of = [](cmsCIExyY white, double rx, double ry, double gx, double gy, double bx,
                       double by) {
        return Chromaticities{white, {{rx, ry, 1.0}, {gx, gy, 1.0}, {bx, by, 1.0}}};
    };
    switch (primaries) {
    case 4:
        return of(kIlluminantC, 0.67, 0.33, 0.21, 0.71, 0.14, 0.08);
    case 5:
        return of(kD65, 0.64, 0.33, 0.29, 0.60, 0.15, 0.06);
    case 6:
    case 7:
        return of(kD65, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070);
    case 8:
        return of(kIlluminantC, 0.681, 0.319, 0.243, 0.692, 0.145, 0.049);
    case 9:
        return of(kD65, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046);
    case 11:
        return of(kDciWhite, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060);
    case 12:
        return of(kD65, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060);
    case 22:
        return of(kD65, 0.630, 0.340, 0.295, 0.605, 0.155, 0.077);
    default:
        return std::nullopt;
    }
}

// ITU-T H.273, table 3: the curves a still picture is decoded with. The video
// curves (BT.709, BT.601, BT.2020) are read as sRGB's, as browsers and
// viewers read them; PQ and HLG are HDR and are left alone.
cmsToneCurve* transferCurve(int transfer) {
    switch (transfer) {
    case 1:
    case 2:
    case 6:
    case 13:
    case 14:
    case 15: {
        const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        return cmsBuildParametricToneCurve(nullptr, 4, srgb);
    }
    case 4:
        return cmsBuildGamma(nullptr, 2.2);
    case 5:
        return cmsBuildGamma(nullptr, 2.8);
    case 8:
        return cmsBuildGamma(nullptr, 1.0);
    default:
        return nullptr;
    }
}

bool srgbLikeCurve(int transfer) {
    return transfer == 1 || transfer == 2 || transfer == 6 || transfer == 13 || transfer == 14 ||
           transfer == 15;
}

QByteArray savedProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    return bytes;
}

} // namespace

std::shared_ptr<const ColourSpace> ColourSpace::fromIccProfile(QByteArrayView bytes) {
    const Profile profile = openProfile(bytes);
    if (!profile.get() || cmsGetColorSpace(profile.get()) != cmsSigRgbData ||
        actsAsSrgb(profile.get()))
        return nullptr;
    return std::shared_ptr<const ColourSpace>(new ColourSpace(bytes.toByteArray()));
}

std::shared_ptr<const ColourSpace> ColourSpace::fromCodePoints(int primaries, int transfer) {
    const bool srgbPrimaries = primaries == 1 || primaries == 2;
    if (srgbPrimaries && srgbLikeCurve(transfer))
        return nullptr;
    const std::optional<Chromaticities> chroma =
        srgbPrimaries
            ? Chromaticities{kD65, {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}}}
            : chromaticities(primaries);
    cmsToneCurve* curve = transferCurve(transfer);
    if (!chroma || !curve) {
        if (curve)
            cmsFreeToneCurve(curve);
        return nullptr;
    }
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const Profile profile(cmsCreateRGBProfile(&chroma->white, &chroma->primaries, curves));
    cmsFreeToneCurve(curve);
    QByteArray bytes = savedProfile(profile.get());
    if (bytes.isEmpty())
        return nullptr;
    return std::shared_ptr<const ColourSpace>(new ColourSpace(std::move(bytes)));
}

// A transform of its own for each call: pictures are converted on several
// threads at once, and a profile's handle is not to be shared between them.
void ColourSpace::toSrgb(std::uint8_t* rgb, std::size_t count) const {
    if (!rgb || count == 0)
        return;
    const Profile profile = openProfile(profile_);
    const Transform transform(profile.get(), count < kOptimiseFromPixels ? cmsFLAGS_NOOPTIMIZE : 0);
    if (!transform.get())
        return;
    // Little CMS counts pixels in 32 bits; a raster never holds more than
    // fits, but the loop keeps that true whatever it is given.
    constexpr std::size_t kChunk = std::size_t(1) << 24;
    for (std::size_t done = 0; done < count; done += kChunk) {
        const std::size_t now = std::min(kChunk, count - done);
        cmsDoTransform(transform.get(), rgb + 3 * done, rgb + 3 * done, cmsUInt32Number(now));
    }
}

} // namespace platform
