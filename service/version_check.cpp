/*
 * Checks at start-up whether the service names a version other than the running one. The answer
 * must split into exactly two tokens, a version and an http or https address, or nothing happens.
 * A version already postponed stays silent until its stored last day has passed. The user's answer
 * either opens the address and asks the program to quit, or stores the version with a new last
 * silent day.
 */
#include "service/version_check.h"

#include "core/windows1250.h"
#include "service/service_texts.h"

#include <QUrl>

namespace version_check {

namespace {

// Characters 1 to 32 cover the control characters and the space; NUL never reaches here, because
// the text is cut at the first one.
bool isSeparator(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// The address goes to the desktop's opener: a web page only, never a local
// file or another program's scheme.
bool isWebAddress(const QString& address) {
    // StrictMode makes a malformed address invalid instead of repaired, and the host check refuses
    // text that has only a scheme.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString questionText(const QString& version, const QString& address) {
    return QStringLiteral("Nová verze programu (") + version +
           QStringLiteral(")\nje dostupná ke stažení na adrese\n") + address +
           QStringLiteral("\n\nStáhnout nyní?");
}

// The day after which the same version is asked about again; yesterday when
// nothing readable is stored, so that it is asked about today.
QDate lastSilentDay(const Context& context, QDate today) {
    const QDate yesterday = today.addDays(-1);
    // The default handed to readText is yesterday in the short date form, so a missing value and
    // an unreadable one both end as yesterday.
    const QString stored =
        context.store.readText(QString(), kDateValue, context.dates.write(yesterday));
    return context.dates.read(stored).value_or(yesterday);
}

void postpone(const Context& context, const QString& version, QDate until) {
    // The version and its day are written together; the silence test below needs both.
    context.store.writeText(QString(), kVersionValue, version);
    context.store.writeText(QString(), kDateValue, context.dates.write(until));
}

} // namespace

QStringList splitAnswer(const QString& answer) {
    // Without a NUL, indexOf gives -1 and left(-1) keeps the whole text.
    const QString text = answer.left(answer.indexOf(QChar(u'\0')));
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype end = text.size();
    for (;;) {
        while (i < end && isSeparator(text[i]))
            ++i;
        if (i == end)
            return tokens;
        QString token;
        // A quoted token: "a""b" gives a"b. A quote that never closes runs the token to the end of
        // the text.
        if (text[i] == QLatin1Char('"')) {
            for (++i; i < end; ++i) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < end && text[i + 1] == QLatin1Char('"')) {
                        token += QLatin1Char('"');
                        ++i;
                        continue;
                    }
                    // The closing quote is consumed. A character right after it starts a new token
                    // even without a separator, so "a"b gives a and b.
                    ++i;
                    break;
                }
                token += text[i];
            }
        } else {
            while (i < end && !isSeparator(text[i]))
                token += text[i++];
        }
        // An empty pair of quotes still adds an empty token, which counts toward the two.
        tokens.append(token);
    }
}

void run(const Context& context, const QString& runningVersion) {
    const platform::HttpOutcome outcome = context.client.get(kPath);
    // A failed request is split as empty text, which yields no tokens and so ends the check below.
    const QStringList tokens =
        splitAnswer(outcome.succeeded ? fromWindows1250(outcome.body) : QString());
    if (tokens.size() != 2)
        return;
    const QString& version = tokens[0];
    const QString& address = tokens[1];
    if (version == runningVersion || !isWebAddress(address))
        return;

    const QDate today = context.seams.clock.now().date();
    // Only the same version stays silent; any other version is asked about at once. Example: No on
    // day D stores D+365, and the question comes again on D+366.
    if (context.store.readText(QString(), kVersionValue) == version &&
        today <= lastSilentDay(context, today))
        return;

    const platform::MessageAnswer answer = context.seams.messages.show(
        {questionText(version, address), QStringLiteral("Nová verze"),
         platform::MessageIcon::Warning, platform::MessageButtons::YesNoCancel});
    switch (answer) {
    case platform::MessageAnswer::Yes:
        if (!context.seams.browser.open(address))
            context.seams.messages.show({pageNotOpenedText(address), kErrorCaption,
                                         platform::MessageIcon::None,
                                         platform::MessageButtons::Ok});
        // Both values go, so a later run that still sees this version asks again. The quit is
        // requested even when the browser could not open the address.
        context.store.remove(QString(), kVersionValue);
        context.store.remove(QString(), kDateValue);
        context.seams.application.requestQuit();
        break;
    case platform::MessageAnswer::No:
        postpone(context, version, today.addDays(365));
        break;
    default:
        // Cancel, and any answer other than Yes or No, stores tomorrow as the last silent day, so
        // the question returns the day after.
        postpone(context, version, today.addDays(1));
        break;
    }
}

} // namespace version_check
