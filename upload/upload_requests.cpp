#include "upload/upload_requests.h"

#include "photos/photo_extension.h"
#include "service/form_encoding.h"
#include "service/service_requests.h"

#include <QFileInfo>
#include <limits>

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
    return jmeno.left(jmeno.size() - photos::photoExtension(soubor).size());
}

QByteArray cestaPopisu(const QString& sessid, const PhotoDescription& popis) {
    return service_requests::sessionPath(sessid, "/ephoto.php?pid=") +
           QByteArray::number(popis.idFotky) + "&name=" + KodujHodnotu(popis.nazev).toLatin1() +
           "&comment=&keywords=" + KodujHodnotu(popis.tagy).toLatin1() +
           "&access1=1&id_category=" + QByteArray::number(popis.idKategorie) +
           "&id_album=" + QByteArray::number(popis.idAlba) + "&_Button_Send=1";
}

qint32 IdFotky(const QByteArray& odpoved) {
    const QByteArray text = odpoved.trimmed();
    qsizetype i = 0;
    const bool zaporne = !text.isEmpty() && text.front() == '-';
    if (!text.isEmpty() && (text.front() == '-' || text.front() == '+'))
        i = 1;
    if (i == text.size())
        return 0;
    qint64 hodnota = 0;
    for (; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return 0;
        hodnota = hodnota * 10 + (c - '0');
        if (hodnota > qint64(std::numeric_limits<qint32>::max()) + 1)
            return 0;
    }
    if (zaporne)
        hodnota = -hodnota;
    if (hodnota > std::numeric_limits<qint32>::max() ||
        hodnota < std::numeric_limits<qint32>::min())
        return 0;
    return qint32(hodnota);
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
