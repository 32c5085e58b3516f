#include "photos/camera_placeholders.h"

#include <QStringView>
#include <algorithm>
#include <array>

namespace photos {
namespace {

// What cameras and phones write into the EXIF ImageDescription of every
// photo by themselves (and photo managers then copy into IPTC and XMP).
// Gathered from the lists two photo services keep of the descriptions they
// throw away, both collected from their users' photos: PhotoPrism's
// "unwanted descriptions" (internal/meta) and iNaturalist's "branded
// descriptions"; the phone's mode codes are Huawei's and Honor's. Compared
// exactly after trimming: cameras pad them with spaces.
constexpr auto kPlaceholders = std::to_array<QStringView>({
    u"OLYMPUS DIGITAL CAMERA",        // Olympus and OM System
    u"SONY DSC",                      // Sony Cyber-shot and Alpha
    u"SAMSUNG",                       // Samsung phones
    u"SAMSUNG CAMERA PICTURES",       // Samsung cameras
    u"<Digimax i5, Samsung #1>",      // Samsung Digimax
    u"<KENOX S1050 / Samsung S1050>", // Samsung Kenox
    u"MINOLTA DIGITAL CAMERA",        // Minolta DiMAGE
    u"KONICA MINOLTA DIGITAL CAMERA", // Konica Minolta DiMAGE and Dynax
    u"KODAK Digital Still Camera",    // Kodak EasyShare
    u"LEICA DIGITAL CAMERA",          // Leica compacts
    u"DIGITAL CAMERA",                // unbranded compacts
    u"MOULTRIE DIGITAL GAME CAMERA",  // Moultrie trail cameras
    u"Exif_JPEG_PICTURE",             // Android phones of several makers
    // The camera mode a Huawei or Honor phone took the photo in.
    u"rhdr",
    u"hdrpl",
    u"oznorWO",
    u"frontbhdp",
    u"fbt",
    u"rbt",
    u"ptr",
    u"fbthdr",
    u"btr",
    u"mon",
    u"nor",
    u"dav",
    u"mde",
    u"mde_soft",
    u"edf",
    u"btfmdn",
    u"btf",
    u"btfhdr",
    u"frem",
    u"oznor",
    u"rpt",
    u"burst",
    u"sdr_HDRB",
    u"cof",
    u"qrf",
    u"fshbty",
});

} // namespace

bool isCameraPlaceholder(const QString& description) {
    const QString trimmed = description.trimmed();
    return std::any_of(kPlaceholders.begin(), kPlaceholders.end(),
                       [&trimmed](QStringView placeholder) { return trimmed == placeholder; });
}

} // namespace photos
