/*
 * Builds the Czech messages the user sees about the journal. They cover the question before a
 * restore, why a found journal was set aside, a failure to keep the journal, photos that did not
 * come back, descriptions not sent or refused, and questions before sending a photo again. Nouns
 * take their Czech case and number from the count through two helpers. Each list of file names
 * stops at kNejviceJmen entries, with a closing line or phrase for the rest.
 */
#include "journal/journal_texts.h"

#include <QDir>
#include <QFileInfo>

namespace journal_texts {

namespace {

// More names than this would make the box taller than a screen.
constexpr int kNejviceJmen = 20;

// "seznam 1 fotky", "seznam 5 fotek"
QString fotekDruhyPad(int n) {
    // This is the genitive after "seznam": 1 gives "1 fotky" and every other count gives "%1
    // fotek", so 5 gives "5 fotek".
    return n == 1 ? QStringLiteral("1 fotky") : QStringLiteral("%1 fotek").arg(n);
}

// "přijala 1 fotku / 3 fotky / 5 fotek"
QString fotkyCtvrtyPad(int n) {
    // This is the accusative: 1 gives "1 fotku", 2 to 4 give "fotky", and every other count, 0 and
    // 22 included, gives "fotek".
    if (n == 1)
        return QStringLiteral("1 fotku");
    if (n >= 2 && n <= 4)
        return QStringLiteral("%1 fotky").arg(n);
    return QStringLiteral("%1 fotek").arg(n);
}

// Only the file name is shown; a path whose file name is empty, such as one ending in a separator,
// is shown whole with the platform's separators.
QString jmeno(const QString& cesta) {
    const QString j = QFileInfo(cesta).fileName();
    return j.isEmpty() ? QDir::toNativeSeparators(cesta) : j;
}

} // namespace

QString otazkaObnoveni(const journal::RestorePlan& plan) {
    // toList decides the main question: photos to put back ask about the list, and otherwise only
    // the due descriptions are offered.
    const int naSeznam = int(plan.toList.size());
    const int popisy = int(plan.due.size());
    // A clean end keeps only the descriptions the program still owes.
    QString text =
        plan.endedCleanly ? QString() : QStringLiteral("Minule se program neukončil správně.\n");
    if (naSeznam > 0)
        text += QStringLiteral("Obnovit seznam %1?").arg(fotekDruhyPad(naSeznam));
    else
        text += QStringLiteral("Služba už přijala %1, ale ještě bez popisu. Doplnit popis?")
                    .arg(fotkyCtvrtyPad(popisy));
    // The note about already accepted photos is needed only when both kinds are present; without
    // photos to list, the main question already speaks of them.
    if (naSeznam > 0 && popisy > 0)
        text += QStringLiteral("\n\nFotky, které služba už přijala (%1), se znovu neodešlou; "
                               "pošle se jen jejich popis.")
                    .arg(popisy);
    // The note appears only when the plan counts photos whose upload may have reached the service.
    if (const int mozna = plan.maybeOnService(); mozna > 0)
        text += QStringLiteral("\n\nFotky, jejichž odeslání se nedokončilo (%1), možná už služba "
                               "má: v seznamu budou označené a program se před jejich odesláním "
                               "zeptá.")
                    .arg(mozna);
    // The count of photos sent with their description is mentioned only when nonzero, to explain
    // why they are missing from the list.
    if (plan.done > 0)
        text += QStringLiteral("\nFotky odeslané i s popisem (%1) se do seznamu nevrátí.")
                    .arg(plan.done);
    return text;
}

QString odlozeno(const journal::Found& nalez, const QString& ucet) {
    QString proc;
    // Each refusal gets its own reason; None shares Corrupt's text, so a journal reported without
    // a reason still reads as damaged.
    switch (nalez.refusal) {
    case journal::Refusal::OtherAccount:
        proc = QStringLiteral("Seznam fotek z minula patří účtu „%1“, ne účtu „%2“, a proto se "
                              "neobnoví.")
                   .arg(nalez.otherAccount, ucet);
        break;
    case journal::Refusal::NewerVersion:
        proc = QStringLiteral("Seznam fotek z minula zapsala novější verze programu; tato verze "
                              "ho neumí obnovit.");
        break;
    case journal::Refusal::TooLarge:
        proc = QStringLiteral("Seznam fotek z minula je příliš velký, aby mohl být zapsán tímto "
                              "programem, a proto se neobnoví.");
        break;
    case journal::Refusal::Unreadable:
        proc = QStringLiteral("Seznam fotek z minula nelze přečíst, a proto se neobnoví.");
        break;
    case journal::Refusal::Corrupt:
    case journal::Refusal::None:
        proc = QStringLiteral("Seznam fotek z minula je poškozený, a proto se neobnoví.");
        break;
    }
    proc += QStringLiteral("\nProgram začíná s prázdným seznamem.");
    // The set-aside path is added only when the file was moved aside.
    if (nalez.setAsidePath.isEmpty())
        return proc;
    return proc + QStringLiteral("\n\nSoubor je odložen jako\n%1")
                      .arg(QDir::toNativeSeparators(nalez.setAsidePath));
}

QString nelzeUkladat(const QString& proc) {
    return QStringLiteral("Seznam fotek nelze průběžně ukládat (%1), a po pádu programu nebo "
                          "počítače by se proto neobnovil.")
        .arg(proc);
}

QString nevraceneFotky(const QStringList& cesty) {
    QStringList radky{QStringLiteral("Tyto fotky z minulého seznamu už nejsou k nalezení nebo je "
                                     "nelze přečíst, a do seznamu se nevrátily:")};
    // At most kNejviceJmen names are listed: 25 paths give 20 names and then a line with the total
    // of 25.
    for (const QString& cesta : cesty.first(std::min<qsizetype>(cesty.size(), kNejviceJmen)))
        radky.append(jmeno(cesta));
    if (cesty.size() > kNejviceJmen)
        radky.append(QStringLiteral("… a další (celkem %1)").arg(cesty.size()));
    return radky.join(QLatin1Char('\n'));
}

QString popisyNeodeslany(int pocet) {
    // Goes through the genitive helper, so a count of 1 and any other count differ only in "fotky"
    // versus "fotek".
    return QStringLiteral("Popis %1, které už služba přijala, se teď nepodařilo odeslat.\n"
                          "Program ho zkusí poslat znovu před dalším nahráváním.")
        .arg(fotekDruhyPad(pocet));
}

QString popisyOdmitnuty(const QStringList& cesty) {
    // Singular or plural wording follows whether exactly one path was refused, for the heading and
    // the closing line alike.
    QStringList radky{cesty.size() == 1
                          ? QStringLiteral("Služba odmítla popis fotky, kterou dříve přijala "
                                           "(na službě už asi není):")
                          : QStringLiteral("Služba odmítla popisy fotek, které dříve přijala "
                                           "(na službě už asi nejsou):")};
    for (const QString& cesta : cesty.first(std::min<qsizetype>(cesty.size(), kNejviceJmen)))
        radky.append(jmeno(cesta));
    if (cesty.size() > kNejviceJmen)
        radky.append(QStringLiteral("… a další (celkem %1)").arg(cesty.size()));
    radky.append(cesty.size() == 1 ? QStringLiteral("Tento popis se už posílat nebude.")
                                   : QStringLiteral("Tyto popisy se už posílat nebudou."));
    return radky.join(QLatin1Char('\n'));
}

// One name is quoted inside the sentence. Several are joined by commas after the count, capped at
// kNejviceJmen, with " … a další" added when more were given, so 21 names list 20 plus the
// ellipsis.
QString otazkaMoznaNaSluzbe(const QStringList& jmena) {
    const int pocet = int(jmena.size());
    QString text;
    if (pocet == 1)
        text = QStringLiteral("Odeslání fotky „%1“ se nedokončilo a služba ji možná už má "
                              "(bez popisu).")
                   .arg(jmena.first());
    else
        text = QStringLiteral("Odeslání %1 ze seznamu se nedokončilo a služba je možná už má "
                              "(bez popisu):\n%2")
                   .arg(fotekDruhyPad(pocet),
                        jmena.first(std::min<qsizetype>(jmena.size(), kNejviceJmen))
                            .join(QStringLiteral(", ")));
    if (pocet > kNejviceJmen)
        text += QStringLiteral(" … a další");
    // The yes/no explanation takes the same singular or plural form as the opening sentence.
    return text + (pocet == 1 ? QStringLiteral("\n\nOdeslat ji znovu?\n"
                                               "Ano: odeslat ji (služba ji pak může mít dvakrát). "
                                               "Ne: vynechat ji.")
                              : QStringLiteral("\n\nOdeslat je znovu?\n"
                                               "Ano: odeslat je (služba je pak může mít dvakrát). "
                                               "Ne: tyto fotky vynechat."));
}

// The second text names the service instead of the chosen album.
QString tipOdeslano(const QString& kdy, bool doVybranehoAlba) {
    return doVybranehoAlba ? QStringLiteral("Už odesláno do tohoto alba: %1").arg(kdy)
                           : QStringLiteral("Už odesláno na Snimora: %1").arg(kdy);
}

// The verb and noun agree with the count in three forms: one, up to four, and more.
QString otazkaZnovu(int pocet, const QString& album, const QString& kdy) {
    QString uvod;
    if (pocet == 1)
        uvod = QStringLiteral("Jedna fotka ze seznamu už byla do alba „%1“ odeslána").arg(album);
    else if (pocet <= 4)
        uvod = QStringLiteral("%1 fotky ze seznamu už byly do alba „%2“ odeslány")
                   .arg(QString::number(pocet), album);
    else
        uvod = QStringLiteral("%1 fotek ze seznamu už bylo do alba „%2“ odesláno")
                   .arg(QString::number(pocet), album);
    return uvod + QStringLiteral(" (naposledy %1).\n\nOdeslat je znovu?\n"
                                 "Ano: odeslat i tyto fotky. Ne: tyto fotky vynechat.")
                      .arg(kdy);
}

} // namespace journal_texts
