/*
 * Builds the multipart upload body and its Content-Type value. The header and the body must get
 * boundaries built from the same stamp, or the host cannot split the parts.
 */
#include "upload/upload_body.h"

#include "core/windows1250.h"

QByteArray HraniceUploadu(qint64 casovaZnacka) {
    return "-----zorvik----" + QByteArray::number(casovaZnacka) + "---";
}

QByteArray typObsahuUploadu(const QByteArray& hranice) {
    return "multipart/form-data; boundary=" + hranice;
}

QByteArray podtypFotky(const QString& pripona) {
    return toWindows1250(pripona.mid(1).toLower());
}

QByteArray TeloUploadu(const UploadBodyParts& casti) {
    const QByteArray hranice = HraniceUploadu(casti.casovaZnacka);
    const QByteArray nazevSouboru =
        "fotka" + QByteArray::number(casti.indexFotky) + toWindows1250(casti.pripona);

    QByteArray telo;
    // The 512 extra bytes leave room for the part headers and boundaries around the photo, so
    // appending the photo need not grow the buffer for typical headers.
    telo.reserve(casti.dataFotky.size() + 512);
    telo += "--" + hranice + "\r\n";
    telo +=
        "Content-Disposition: form-data; name=\"photo1\"; filename=\"" + nazevSouboru + "\"\r\n";
    telo += "Content-Type: image/" + podtypFotky(casti.pripona) + "\r\n";
    telo += "\r\n";
    telo += casti.dataFotky;
    // The CRLF before each later boundary belongs to the delimiter, not to the photo data.
    telo += "\r\n--" + hranice + "\r\n";
    telo += "Content-Disposition: form-data; name=\"aid\"\r\n\r\n";
    telo += QByteArray::number(casti.idAlba);
    // The "--" after the boundary closes the body.
    telo += "\r\n--" + hranice + "--\r\n";
    return telo;
}
