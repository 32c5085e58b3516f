/*
 * Builds the text of freedesktop.org desktop entries and writes them as new files. Each value gets
 * the format's string escapes; the Exec key first gets execArgument's quoting, then those escapes
 * on top. writeDesktopEntry refuses a program path that desktopEntryText rejects, creates the file
 * only if none exists, and removes it again when the write fails. Only after a complete write does
 * it mark a desktop launcher trusted and rebuild the MIME cache for entries with file types.
 */
#include "platform/shell/desktop_entry.h"

#include "platform/shell/launcher_trust.h"
#include "platform/shell/mime_cache.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// Control characters are U+0000 to U+001F and DEL (U+007F).
bool hasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// The escapes of a string value: backslash, line breaks, tab, and a leading
// blank that would otherwise be dropped.
QString escapedValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A blank is escaped only at index 0: " a b" becomes "\sa b".
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

// A list value: each item with its semicolons escaped, each followed by ";".
QString listValue(const QStringList& items) {
    QString out;
    // The item is taken by value, so replacing its semicolons leaves the caller's list as it was;
    // {"Graphics", "Photography"} gives "Graphics;Photography;".
    for (QString item : items)
        out +=
            escapedValue(item.replace(QLatin1Char(';'), QStringLiteral("\\;"))) + QLatin1Char(';');
    return out;
}

} // namespace

QString execArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString quoted;
    // An empty argument still comes out as "" so it stays one argument.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        if (reserved.contains(c))
            needsQuotes = true;
        // These four keep a special meaning inside double quotes, so they are backslash-escaped
        // whether or not quotes end up being added.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A percent sign is doubled in every case, quoted or not, since a lone % starts a field
        // code: "a%b" gives a%%b.
        quoted += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    if (!needsQuotes)
        return quoted;
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::optional<QByteArray> desktopEntryText(const DesktopEntry& entry) {
    if (entry.program.isEmpty() || entry.program.contains(QLatin1Char('=')) ||
        hasControlCharacter(entry.program))
        return std::nullopt;

    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    auto line = [&text](const char* key, const QString& value) {
        text += QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char('\n');
    };
    line("Name", escapedValue(entry.name));
    if (!entry.comment.isEmpty())
        line("Comment", escapedValue(entry.comment));
    // The escapes are applied to the whole command, so a backslash added by execArgument is
    // doubled in the file: /opt/a$b is written as "/opt/a\\$b" %F.
    line("Exec", escapedValue(execArgument(entry.program) + QStringLiteral(" %F")));
    // TryExec takes the plain path, with the string escapes only and no quoting.
    line("TryExec", escapedValue(entry.program));
    if (!entry.icon.isEmpty())
        line("Icon", escapedValue(entry.icon));
    line("Terminal", QStringLiteral("false"));
    if (!entry.categories.isEmpty())
        line("Categories", listValue(entry.categories));
    if (!entry.mimeTypes.isEmpty())
        line("MimeType", listValue(entry.mimeTypes));
    if (!entry.shownInMenus)
        line("NoDisplay", QStringLiteral("true"));
    // The format's text is UTF-8.
    return text.toUtf8();
}

bool writeDesktopEntry(const QString& path, const DesktopEntry& entry, EntryUse use) {
    const std::optional<QByteArray> text = desktopEntryText(entry);
    if (!text)
        return false;

    // Mode 0644 for a menu entry; a desktop launcher adds execute bits for all, giving 0755.
    const QFile::Permissions readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions permissions =
        use == EntryUse::DesktopLauncher
            ? readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
            : readable;
    QFile file(path);
    // NewOnly: a file that appeared meanwhile is not ours to replace.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        return false;
    // A short write or failed flush removes the file, so no truncated entry is left at the path.
    if (file.write(*text) != text->size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    file.close();

    // The trust mark gets the exact bytes written and is set only after the file is closed.
    if (use == EntryUse::DesktopLauncher)
        markLauncherTrusted(path, *text);
    // The cache rebuilt is the one of the folder the entry was written to.
    if (!entry.mimeTypes.isEmpty())
        refreshMimeCache(QFileInfo(path).path());
    return true;
}

} // namespace platform
