#pragma once

#include "journal/journal.h"

#include <QString>
#include <QStringList>

// What the user reads about the journal and the history of sends.
namespace journal_texts {

inline const QString kUpozorneni = QStringLiteral("Upozornění");

// The question at the start after an unclean end: what a restore puts back
// on the list, what only gets its description and what is done.
QString otazkaObnoveni(const journal::RestorePlan& plan);

// Why the journal found at the start was set aside, and where it lies now
// (`kam` empty: it could not be moved and was removed).
QString odlozeno(const journal::Found& nalez, const QString& ucet);

// The journal cannot be kept (`proc`: why, e.g. the system's error text),
// said once in a program's life.
QString nelzeUkladat(const QString& proc);
// Why, when another running copy of the program keeps its own.
inline const QString kBeziJinaKopie = QStringLiteral("program už běží v jiném okně a ukládá svůj");

// The photos of a restore whose files have gone or are no photos any more.
QString nevraceneFotky(const QStringList& cesty);

// Descriptions due that could not be sent now: they are tried again before
// the next run.
QString popisyNeodeslany(int pocet);

// Descriptions the service refused (it holds the photo no more, or not for
// this account): named once, and given up.
QString popisyOdmitnuty(const QStringList& cesty);

// The tip line of a photo maybe on the service.
inline const QString kTipMoznaNaSluzbe =
    QStringLiteral("Možná už je na Snimora: odeslání se nedokončilo.");
// What a screen reader adds to such a thumbnail.
inline const QString kPristupneMoznaNaSluzbe = QStringLiteral(", možná už odesláno");

// "Dokončit" with photos maybe on the service (`jmena`: their file names):
// send them again or leave them out.
QString otazkaMoznaNaSluzbe(const QStringList& jmena);

// The tip line of a photo sent before; `kdy` in the user's date and time form.
QString tipOdeslano(const QString& kdy, bool doVybranehoAlba);

// "Dokončit" with photos already sent to the album: send them too or leave
// them out; `kdy` is the last time one of them was sent.
QString otazkaZnovu(int pocet, const QString& album, const QString& kdy);

} // namespace journal_texts
