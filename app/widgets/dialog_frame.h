#pragma once

#include <QDialog>
#include <QSize>

// A fixed-size dialog in the panel colour, centred on its owner, as every
// dialog of the program is.
void nastavDialog(QDialog* dialog, const char* jmeno, const QString& titulek, QSize klientska);
