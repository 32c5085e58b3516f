/*
 * Records each call the upload run makes on the window in the fake's public fields and appends a
 * line to `udalosti`, a list that other fakes may share so that one order spans them all.
 */
#include "tests/support/fake_upload_window.h"

#include <algorithm>

namespace testing_support {

void FakeUploadWindow::OdeberFotku(int index) {
    fotky.removeAt(index);
    udalosti.append(QStringLiteral("odebrana %1").arg(index));
}

// The step is logged as the enum's integer value, so a test matches the text against
// static_cast<int> of the Krok.
void FakeUploadWindow::ZobrazKrok(Krok novy) {
    krok = novy;
    udalosti.append(QStringLiteral("krok %1").arg(static_cast<int>(novy)));
}

void FakeUploadWindow::showCaption(const QString& text) {
    popisky.append(text);
    udalosti.append(QStringLiteral("popisek ") + text);
}

void FakeUploadWindow::showPreview(const QImage& obraz) {
    if (schovavatNahledy)
        nahledy.append(obraz);
}

void FakeUploadWindow::showProgress(int j, int c, int m) {
    jedna = j;
    celkem = c;
    maximum = m;
    // Keeps the highest per-photo figure ever shown, even after later calls lower jedna.
    nejvyssiJedna = std::max(nejvyssiJedna, j);
}

void FakeUploadWindow::uploadDoneAsked(int index, qint64 znacka) {
    udalosti.append(QStringLiteral("dotazana %1 %2").arg(index).arg(znacka));
    // The line is logged before the hook runs, so a hook that reads udalosti already sees this
    // request.
    if (priDotazu)
        priDotazu();
}

void FakeUploadWindow::uploadDoneRefused(int index) {
    udalosti.append(QStringLiteral("neni %1").arg(index));
}

void FakeUploadWindow::photoConfirmed(int index, const upload_requests::PhotoDescription& popis,
                                      const QByteArray& otisk) {
    potvrzene.append(popis);
    otiskyPotvrzenych.append(otisk);
    udalosti.append(QStringLiteral("potvrzena %1 %2").arg(index).arg(popis.idFotky));
    if (priPotvrzeni)
        priPotvrzeni();
}

void FakeUploadWindow::photoDescribed(int index) {
    udalosti.append(QStringLiteral("popsana %1").arg(index));
}

} // namespace testing_support
