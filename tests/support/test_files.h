#pragma once

#include <QByteArray>
#include <QString>

namespace testing_support {

// The whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
// The bytes as the whole file, its folder made first. False when any of it
// fails.
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace testing_support
