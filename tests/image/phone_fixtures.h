#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Photo files as phones and the web hand them out: HEIC and AVIF made with
// libheif's own encoders (x265, aom), WebP with libwebp's, and HEIF files
// written box by box where a file must lie about itself.
namespace fixtures {

// One image of a HEIF file. The pixels are stored so that a viewer that
// applies the file's transformations shows `upright`.
struct HeifLayout {
    QImage upright;
    bool avif = false;         // AV1 (AVIF) instead of HEVC (HEIC)
    int bitDepth = 8;          // 8, 10 or 12: `upright`'s samples scaled to that depth
    bool alpha = false;        // `upright`'s alpha goes into an alpha image
    int orientation = 1;       // as EXIF counts (1-8), written as irot and imir
    QByteArray exif;           // an Exif item (TIFF structure) when not empty
    int nclxPrimaries = 0;     // colour primaries (H.273) of an nclx description; 0: libheif's
    int nclxMatrix = 0;        // matrix coefficients (H.273) of an nclx description; 0: libheif's
    bool limitedRange = false; // samples in video range (16-235), told by an nclx description
    QByteArray chroma;         // the encoder's chroma subsampling ("420", "444"); empty: its own
    // A thumbnail item of this longer side (0: none), of `thumbnailShape`'s
    // proportions when that is set; stored and turned as the photo is, or, with
    // `thumbnailTurnedInPixels`, stored upright without irot and imir.
    int thumbnail = 0;
    QSize thumbnailShape;
    bool thumbnailTurnedInPixels = false;
};

// A file of these images; `primary` names the one viewers show.
QByteArray heifFile(const QList<HeifLayout>& images, int primary = 0);
QByteArray heifFile(const HeifLayout& layout);

// A HEIC file written box by box whose primary image is a grid of
// `columns` x `rows` tiles, every tile the same coded 64 x 64 picture of
// `colour`; the grid declares `gridSize` (the tiles' own size when empty).
// With `layoutInIdat`, the grid's layout lies in the 'idat' box of 'meta',
// as phones write it, rather than in 'mdat'.
QByteArray heifGrid(int columns, int rows, QRgb colour, QSize gridSize = {},
                    bool layoutInIdat = false);
// The same with every tile the coded picture of the one-image HEIC file
// `tileFile`, each tile declaring `tileSize` ('ispe'), whatever it codes.
QByteArray heifGrid(const QByteArray& tileFile, QSize tileSize, int columns, int rows,
                    QSize gridSize);
// A HEIC file written box by box whose primary image is a coded 64 x 64
// picture of `colour`, beside `hiddenItems` more items that are not shown
// (each the same picture).
QByteArray heifWithHiddenItems(int hiddenItems, QRgb colour);
// A HEIC file written box by box with one coded 64 x 64 image of `colour`
// that declares the size `declared` ('ispe').
QByteArray heifDeclaring(QSize declared, QRgb colour);

// A file of phone_files/, made by other encoders than the program's and the
// tests' own (make.sh there tells how): its path, and its bytes (empty when
// it cannot be read).
QString phoneFilePath(const char* name);
QByteArray phoneFile(const char* name);

struct WebpLayout {
    QImage stored; // the pixels as the file stores them
    bool lossless = false;
    bool alpha = false; // `stored`'s alpha is kept
    QByteArray exif;    // an EXIF chunk (TIFF structure) when not empty
    QByteArray icc;     // an ICCP chunk when not empty
    QImage secondFrame; // an animation of two frames when set
};
QByteArray webpFile(const WebpLayout& layout);

// An ICC profile of Display P3 (the P3 primaries, D65, the sRGB curve), as
// phones describe their photos.
QByteArray displayP3Profile();

} // namespace fixtures
