/*
 * Builds the multipart/form-data body of a one-photo upload, the content type that goes with it,
 * and a small PNG to send. The boundary is made from the stamp, so a body and a content type built
 * from the same stamp agree. The body holds a photo1 file part followed by an aid field.
 */
#include "upload_body.h"

#include <QBuffer>
#include <QImage>

QByteArray uploadBoundary(qint64 stamp) {
    return "-----zorvik----" + QByteArray::number(stamp) + "---";
}

QByteArray uploadContentType(qint64 stamp) {
    return "multipart/form-data; boundary=" + uploadBoundary(stamp);
}

QByteArray uploadBody(qint64 stamp, int listIndex, const QByteArray& extension,
                      const QByteArray& photo, qint64 albumId) {
    const QByteArray boundary = uploadBoundary(stamp);
    QByteArray body;
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"photo1\"; filename=\"fotka" +
            QByteArray::number(listIndex) + extension + "\"\r\n";
    // mid(1) drops the leading dot, so ".png" gives image/png. The extension must therefore begin
    // with a dot.
    body += "Content-Type: image/" + extension.mid(1).toLower() + "\r\n";
    body += "\r\n";
    body += photo;
    // The CRLF before each delimiter belongs to the delimiter, so the file part ends exactly with
    // the photo's last byte.
    body += "\r\n--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"aid\"\r\n\r\n";
    body += QByteArray::number(albumId);
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

// A 16x12 image filled with one colour, encoded as PNG into memory through QBuffer.
QByteArray samplePng() {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
