/*
 * Tests platform::ShortDateForm, which writes a QDate in a locale's short date form and reads such
 * text back. One table pins the exact text for four locales. Another writes and reads dates around
 * year ends, a new century and a leap day in seven locales. The last checks that text which is not
 * a valid date in the locale's form reads as nullopt.
 */
#include "platform/ui/short_date.h"

#include <QTest>

// A date written at one start is read by the next: it must come back as the
// same day in every regional form, also where the form has a two-digit year.
class ShortDateTest : public QObject {
    Q_OBJECT

private slots:
    void theTextIsTheUsersShortForm_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("Czech") << "cs_CZ"
                               << "13.12.2024";
        QTest::newRow("American") << "en_US"
                                  << "12/13/2024";
        QTest::newRow("British") << "en_GB"
                                 << "13/12/2024";
        QTest::newRow("Swedish") << "sv_SE"
                                 << "2024-12-13";
    }
    void theTextIsTheUsersShortForm() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // Day 13 cannot be a month, so a day/month mix-up would show as a different text.
        QCOMPARE(platform::ShortDateForm(QLocale(locale)).write(QDate(2024, 12, 13)), text);
    }

    void aDateReadsBackAsTheSameDay_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        // Locales with different field orders and separators, plus the C locale.
        for (const char* locale : {"cs_CZ", "en_US", "de_DE", "ko_KR", "th_TH", "fa_IR", "C"}) {
            QTest::addRow("%s, a day in December", locale) << locale << QDate(2024, 12, 13);
            QTest::addRow("%s, the last day of a year", locale) << locale << QDate(2024, 12, 31);
            QTest::addRow("%s, the first day of the next", locale) << locale << QDate(2025, 1, 1);
            QTest::addRow("%s, a year on", locale) << locale << QDate(2025, 12, 13);
            // Where the form has a two-digit year, 2100 and 2000 would share the same year digits.
            // This row passes only if read gives back the year that was written.
            QTest::addRow("%s, into a new century", locale) << locale << QDate(2100, 1, 1);
            QTest::addRow("%s, leap day", locale) << locale << QDate(2028, 2, 29);
        }
    }
    void aDateReadsBackAsTheSameDay() {
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        const platform::ShortDateForm form{QLocale(locale)};
        const QString text = form.write(date);
        // Comparing optionals means a failed read shows as nullopt rather than as an invalid
        // QDate.
        QCOMPARE(form.read(text), std::optional<QDate>(date));
    }

    void aTextThatIsNoDateInTheFormReadsAsNothing_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "cs_CZ"
                               << "";
        QTest::newRow("words") << "cs_CZ"
                               << "zítra";
        QTest::newRow("another form") << "cs_CZ"
                                      << "12/13/2024";
        // Fits the Czech pattern but names no real day.
        QTest::newRow("no such day") << "cs_CZ"
                                     << "31.02.2025";
        // 14 cannot be a month, so the month-first American form rejects this text.
        QTest::newRow("Czech form in America") << "en_US"
                                               << "14.12.2024";
    }
    void aTextThatIsNoDateInTheFormReadsAsNothing() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QCOMPARE(platform::ShortDateForm(QLocale(locale)).read(text), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ShortDateTest)
#include "tst_short_date.moc"
