/*
 * Builds Qt name-filter strings from file-type entries, rewriting each pattern letter by letter
 * into bracket sets of both cases.
 */
#include "platform/ui/file_filter.h"

#include <QStringList>

namespace platform {

QString caseInsensitiveWildcard(const QString& pattern) {
    if (pattern == QStringLiteral("*.*"))
        return QStringLiteral("*");
    QString result;
    bool inSet = false; // a set that is already there keeps its own letters
    for (const QChar c : pattern) {
        if (c == QLatin1Char('['))
            inSet = true;
        else if (c == QLatin1Char(']'))
            inSet = false;
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // Characters with no case, such as '*', '.' and digits, pass unchanged, as does everything
        // inside an existing set: "*.[ch]" stays as it is.
        if (inSet || lower == upper)
            result += c;
        else
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
    }
    return result;
}

QString qtNameFilter(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& pattern : filter.patterns)
        patterns.append(caseInsensitiveWildcard(pattern));
    return filter.text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace platform
