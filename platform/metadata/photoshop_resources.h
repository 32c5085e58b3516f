#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// Photoshop's image resource blocks ("8BIM", an id, a padded Pascal name, a
// size and the data, padded to even): a JPEG carries them in APP13 segments
// after "Photoshop 3.0", a TIFF in its tag 34377. Among them the IPTC (0x0404)
// and, written by Photoshop, Lightroom and their kin, the MD5 digest of the
// IPTC as it was when the XMP beside it was last brought in line (0x0425).
namespace platform::photoshop {

inline constexpr std::uint16_t kIptcResource = 0x0404;
inline constexpr std::uint16_t kIptcDigestResource = 0x0425;

// The resources of a JPEG's APP13 segments, joined in file order (a block may
// go on in the next segment).
QByteArray jpegResources(QByteArrayView jpegHeader);

// The data of the first resource with this id; empty when there is none or
// the blocks are garbled before it.
QByteArrayView resource(QByteArrayView resources, std::uint16_t id);

// True when a digest is stored and is not the MD5 of the IPTC as it stands.
bool iptcChangedSinceDigest(QByteArrayView storedDigest, QByteArrayView iptc);

} // namespace platform::photoshop
