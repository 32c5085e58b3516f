#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <utility>

namespace testing_support {

// A fresh home folder for the rest of a test: HOME and the XDG base folders
// point into a temporary folder, and nothing outside it is found (no system
// icon theme, no user-dirs file). The old values come back at the end.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString home() const;
    QString path(const QString& relative) const { return home() + QLatin1Char('/') + relative; }
    // $HOME/Desktop, made by default as most desktops do.
    QString desktop() const { return path(QStringLiteral("Desktop")); }
    QString applications() const { return path(QStringLiteral(".local/share/applications")); }
    QString userDirsFile() const { return path(QStringLiteral(".config/user-dirs.dirs")); }

private:
    QTemporaryDir dir_;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

} // namespace testing_support
