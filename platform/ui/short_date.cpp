/*
 * Writes and reads dates in the locale's short date form, after the constructor widens a
 * two-letter year field so that "d.M.yy" becomes "d.M.yyyy".
 */
#include "platform/ui/short_date.h"

#include <QRegularExpression>

namespace platform {

ShortDateForm::ShortDateForm(const QLocale& locale)
    : locale_(locale), format_(locale.dateFormat(QLocale::ShortFormat)) {
    // The lookarounds match exactly two y's, so a "yyyy" already in the form is left alone rather
    // than turned into "yyyyyyyy".
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format_.replace(twoDigitYear, QStringLiteral("yyyy"));
}

QString ShortDateForm::write(QDate date) const {
    return locale_.toString(date, format_);
}

std::optional<QDate> ShortDateForm::read(const QString& text) const {
    // Blanks around the text are trimmed first; text that the format does not parse gives an
    // invalid date, and so nothing.
    const QDate date = locale_.toDate(text.trimmed(), format_);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace platform
