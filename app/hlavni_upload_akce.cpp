// The upload step at work: "Dokončit" runs the upload of the whole list,
// "Zrušit" stops it after the request under way.
#include "app/hlavni.h"
#include "app/hlavni_upload_okno.h"
#include "service/session.h"
#include "upload/upload_run.h"

#include <QPushButton>

void THlavniForm::vytvorUpload() {
    auto pohled = std::make_unique<MainWindowUploadView>(*this);
    upload_ = std::make_unique<UploadRun>(
        *pohled, *relace_, prostredi(), Stav, seams_,
        UploadClients{*Klienti.HTTPupload, *Klienti.HTTPuploaddone, *Klienti.HTTPuploadpopis});
    uploadOkno_ = std::move(pohled);
}

void THlavniForm::NahrajFotky(int index) {
    upload_->NahrajFotky(index);
}

void THlavniForm::PosunPrubeh(int n) {
    upload_->PosunPrubeh(n);
}

// Only from the describe step. The due descriptions, the question and the
// run are one user action: input is held from the first request to the end
// of the run, "Zrušit" and Escape aside.
void THlavniForm::PopsaniFotekTlacitkoNextClick() {
    if (!krokZobrazen(KrokPopsaniFotek))
        return;
    // What an unclean end left undescribed goes first; the run's choices are
    // in the journal before its first photo.
    if (!posliDluznePopisy() || !rozhodniOdeslane())
        return;
    zapisVolby();
    upload_->Dokoncit();
}

// Works in every state: it stops the run that holds the input.
void THlavniForm::UploadFotekTlacitkoZrusitClick() {
    upload_->Zrusit();
}

void THlavniForm::pripojUdalostiUploadu() {
    pripoj(PopsaniFotekTlacitkoNext, &QPushButton::clicked,
           &THlavniForm::PopsaniFotekTlacitkoNextClick);
    pripoj(UploadFotekTlacitkoZrusit, &QPushButton::clicked, kInAnyState,
           &THlavniForm::UploadFotekTlacitkoZrusitClick);
}
