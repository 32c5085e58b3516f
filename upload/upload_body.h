#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The multipart body of one photo's upload, byte for byte as the upload host
// reads it: the photo as part "photo1" named "fotka" + list index + the path's
// own extension, then the album as part "aid".

// "-----zorvik----" + stamp + "---".
QByteArray HraniceUploadu(qint64 casovaZnacka);

// The value of the upload's Content-Type header.
QByteArray typObsahuUploadu(const QByteArray& hranice);

// The media subtype of a photo extension: without its dot, in lower case
// (".JPG" -> "jpg", ".jpeg" -> "jpeg", ".tif" -> "tif").
QByteArray podtypFotky(const QString& pripona);

struct UploadBodyParts {
    qint64 casovaZnacka = 0;
    int indexFotky = 0;   // 0-based place on the photo list
    QString pripona;      // as written in the path, dot included
    QByteArray dataFotky; // the encoded photo
    qint32 idAlba = 0;
};

QByteArray TeloUploadu(const UploadBodyParts& casti);
