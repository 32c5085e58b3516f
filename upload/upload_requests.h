#pragma once

#include "service/transfer_rule.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The three requests of one photo: the multipart upload and the upload-done
// request on the upload host, the description on the service host. Each is
// tried at most twice, with no close between the attempts; the upload and the
// description also take a 302 answer to that very request as success.
namespace upload_requests {

// "/" + session + "/cgi-bin/upload.cgi?sessid=" + stamp
QByteArray cestaUploadu(const QString& sessid, qint64 casovaZnacka);
// "/" + session + "/uploaddone.php?sessid=" + stamp + "&mes=201&redir=1&step=1&uploader=1"
QByteArray cestaUploadDone(const QString& sessid, qint64 casovaZnacka);

// The name a photo is described under: its file name without the extension
// (from the last dot on): "Léto 2005.PNG" gives "Léto 2005".
QString nazevFotky(const QString& soubor);

struct PhotoDescription {
    qint32 idFotky = 0;
    QString nazev; // the photo's title, else the file name without its extension
    QString tagy;  // the keywords as typed, then the photo's own (keywordsSent)
    qint32 idKategorie = 0;
    qint32 idAlba = 0;
    QString komentar{}; // the photo's own description, else empty
};
// "/" + session + "/ephoto.php?pid=...&name=...&comment=...&keywords=...
// &access1=1&id_category=...&id_album=...&_Button_Send=1", texts form-encoded
// (an empty comment: "&comment=&keywords=").
QByteArray cestaPopisu(const QString& sessid, const PhotoDescription& popis);

// The photo's identifier from the upload-done answer: a decimal integer in the
// signed 32-bit range, blanks and line breaks around it allowed. Anything else
// (empty, "abc", "12x", a number too large) gives 0, which the service also
// answers when it could not take the photo.
qint32 IdFotky(const QByteArray& odpoved);

TransferPolicy upload();
TransferPolicy uploadDone();
TransferPolicy popis();

} // namespace upload_requests
