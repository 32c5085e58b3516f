#pragma once

#include <QByteArray>

// The uploader's multipart body for one photo, byte for byte.
QByteArray uploadBoundary(qint64 stamp);
QByteArray uploadBody(qint64 stamp, int listIndex, const QByteArray& extension,
                      const QByteArray& photo, qint64 albumId);
QByteArray uploadContentType(qint64 stamp);

// A small real photo in PNG form.
QByteArray samplePng();
