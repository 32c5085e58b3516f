#pragma once

#include <QString>

// The form encoding of one value of a form body or query (a nick, a password,
// an album name, a description): its Windows-1250 bytes, with a space as "+",
// control bytes, bytes above 0x7F and the separators # % & + = as "%XX", and
// every other byte as itself. The literal parts around the values ("js=0&name="
// and the like) are joined unencoded.
QString KodujHodnotu(const QString& value);
