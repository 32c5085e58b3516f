/*
 * Builds the request paths for a photo's three requests and the transfer policies they are sent
 * under. The upload and upload-done paths share the session and stamp, and the description path
 * carries the identifier parsed from the upload-done answer. The file also derives the photo's
 * name from its file and reads that identifier.
 */
#include "upload/upload_requests.h"

#include "core/decimal_int32.h"
#include "photos/photo_extension.h"
#include "service/form_encoding.h"
#include "service/service_requests.h"

#include <QFileInfo>

namespace upload_requests {

QByteArray cestaUploadu(const QString& sessid, qint64 casovaZnacka) {
    return service_requests::sessionPath(sessid, "/cgi-bin/upload.cgi?sessid=") +
           QByteArray::number(casovaZnacka);
}

QByteArray cestaUploadDone(const QString& sessid, qint64 casovaZnacka) {
    return service_requests::sessionPath(sessid, "/uploaddone.php?sessid=") +
           QByteArray::number(casovaZnacka) + "&mes=201&redir=1&step=1&uploader=1";
}

QString nazevFotky(const QString& soubor) {
    const QString jmeno = QFileInfo(soubor).fileName();
    // The extension is taken from the whole path, but only its length is used to cut the end off
    // the bare file name.
    return jmeno.left(jmeno.size() - photos::photoExtension(soubor).size());
}

QByteArray cestaPopisu(const QString& sessid, const PhotoDescription& popis) {
    // Only the name, comment and keywords go through form encoding before Latin-1 conversion; the
    // identifiers are appended as plain decimal numbers.
    return service_requests::sessionPath(sessid, "/ephoto.php?pid=") +
           QByteArray::number(popis.idFotky) + "&name=" + KodujHodnotu(popis.nazev).toLatin1() +
           "&comment=" + KodujHodnotu(popis.komentar).toLatin1() +
           "&keywords=" + KodujHodnotu(popis.tagy).toLatin1() +
           "&access1=1&id_category=" + QByteArray::number(popis.idKategorie) +
           "&id_album=" + QByteArray::number(popis.idAlba) + "&_Button_Send=1";
}

qint32 IdFotky(const QByteArray& odpoved) {
    // Trimming comes first, so a number followed by a line break still parses instead of falling
    // back to 0.
    return parseDecimalInt32(odpoved.trimmed()).value_or(0);
}

namespace {

// Twice at most; unlike the other requests, nothing is closed between the two
// attempts and the failure's text is not looked at.
TransferPolicy dvakrat(bool presmerovaniJeUspech) {
    TransferPolicy policy;
    policy.attempts = 2;
    policy.closesAfterReset = false;
    policy.foundCountsAsSuccess = presmerovaniJeUspech;
    return policy;
}

} // namespace

TransferPolicy upload() {
    return dvakrat(true);
}

TransferPolicy uploadDone() {
    return dvakrat(false);
}

TransferPolicy popis() {
    return dvakrat(true);
}

} // namespace upload_requests
