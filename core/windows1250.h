#pragma once

#include <QByteArray>
#include <QString>

// The service speaks Windows-1250. Characters that code page lacks become '?'.
QByteArray toWindows1250(const QString& text);
QString fromWindows1250(const QByteArray& bytes);

// False in a Qt built without the code page (no ICU): every text would then
// go out empty, so the program must not start.
bool isWindows1250Available();

// True when every character of the text has a byte in Windows-1250, so the
// text reaches the service unchanged.
bool fitsWindows1250(const QString& text);
