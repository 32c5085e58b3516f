#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QtGui/qrgb.h>
#include <cstdint>

// Files in layouts the image layer never writes itself (16-bit and gamma
// PNGs, transparency, progressive and CMYK JPEGs, interlaced GIFs, oriented
// TIFFs, BMP variants), made here with the codec libraries or by hand.
namespace fixtures {

struct PngLayout {
    int width = 0;
    int height = 0;
    int colourType = 0; // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    double gamma = 0;        // written as a gAMA chunk when above 0
    QList<QRgb> palette;     // colour type 3; qAlpha() below 255 goes into tRNS
    QByteArray samples;      // rows as the file stores them (16-bit big-endian)
    QByteArray exif;         // an eXIf chunk when not empty
    bool withoutEnd = false; // leave out the IEND chunk
};
QByteArray pngFile(const PngLayout& layout);

struct JpegLayout {
    int width = 0;
    int height = 0;
    int components = 3; // 1 grey, 3 RGB, 4 CMYK (Adobe, inverted)
    bool progressive = false;
    bool scanPerComponent = false; // sequential, one scan for each component
    QByteArray samples;            // interleaved, `components` bytes per pixel
    QByteArray exif;               // an APP1 "Exif" segment (without its prefix) when not empty
};
QByteArray jpegFile(const JpegLayout& layout);
// Offsets of the start-of-scan markers of a JPEG, in order.
QList<qsizetype> jpegScans(const QByteArray& jpeg);

struct GifLayout {
    int width = 0;
    int height = 0;
    QList<QRgb> palette;
    QByteArray indexes; // one per pixel, rows top-down
    int transparentIndex = -1;
    bool interlaced = false;
};
QByteArray gifFile(const GifLayout& layout);

struct TiffLayout {
    int width = 0;
    int height = 0;
    int samplesPerPixel = 3; // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    int extraSample = 0;     // 0 none, 1 associated (premultiplied) alpha, 2 unassociated
    int orientation = 1;
    int rowsPerStrip = 16;
    QByteArray samples; // contiguous, 8 bits each
};
QByteArray tiffFile(const TiffLayout& layout);

struct BmpLayout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24; // 8 (palette), 24, 32 (with an alpha mask)
    bool rle8 = false;     // 8 bits, run-length encoded
    bool topDown = false;  // stored with a negative height
    QList<QRgb> palette;   // 8 bits
    QByteArray pixels;     // rows top-down: indexes, B G R, or B G R A
};
QByteArray bmpFile(const BmpLayout& layout);

// An EXIF block (TIFF structure, big-endian) whose first directory holds only
// the orientation tag.
QByteArray exifWithOrientation(int orientation);

// The upright picture laid as a file stores it when its orientation (1-8, as
// EXIF counts) stands it upright again.
QImage storedFor(const QImage& upright, int orientation);

// The upright picture stored as a JPEG (quality 95) whose EXIF orientation
// (1-8) stands it upright again: its rows and columns laid the way that value
// describes, read here from the value's own definition (where the stored
// first row and first column lie in the upright picture).
QByteArray orientedJpeg(const QImage& upright, int orientation);

// An EXIF block as a camera writes one (TIFF structure, without the
// "Exif\0\0" prefix), made with libexif. Empty fields are left out.
struct ExifLayout {
    bool bigEndian = false;
    int orientation = 0;         // 0: none
    QByteArray dateTime;         // IFD0 DateTime, "YYYY:MM:DD HH:MM:SS"
    QByteArray dateTimeOriginal; // EXIF DateTimeOriginal
    QByteArray make;
    QByteArray model;
    QByteArray artist;
    QByteArray copyright;
    bool exposure = false;  // 1/250 s, f/2.8, ISO 200, 35 mm
    QByteArray gpsPlace;    // a GPS directory: latitude, longitude and this area name
    QByteArray makerNote;   // a maker note of these bytes
    QByteArray userComment; // a user comment of this text
    QByteArray bodySerial;  // the camera body's serial number
    QByteArray thumbnail;   // an embedded thumbnail of these bytes (IFD1)
};
QByteArray exifBlock(const ExifLayout& layout);

} // namespace fixtures
