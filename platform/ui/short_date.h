#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

namespace platform {

// A date as text in the user's short date form (13.12.2024 with Czech
// regional settings), for values that a later start must read back. Where
// the form has a two-digit year the year is written in full: a two-digit
// year would read back a century off.
class ShortDateForm {
public:
    explicit ShortDateForm(const QLocale& locale = QLocale::system());

    QString write(QDate date) const;
    // Nothing when the text is not a date in this form.
    std::optional<QDate> read(const QString& text) const;

    QString format() const { return format_; }

private:
    QLocale locale_;
    QString format_;
};

} // namespace platform
