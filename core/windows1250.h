#pragma once

#include <QByteArray>
#include <QString>

// The service speaks Windows-1250. Characters that code page lacks become '?'.
QByteArray toWindows1250(const QString& text);
QString fromWindows1250(const QByteArray& bytes);
