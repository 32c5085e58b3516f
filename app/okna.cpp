#include "app/okna.h"

#include "accounts/ui/nastaveni.h"
#include "albums/ui/novealbum.h"
#include "app/shell/instalace.h"
#include "service/ui/prihlaseni.h"

Okna vytvorOkna(HlavniFormZavislosti zavislosti) {
    Okna okna;
    okna.HlavniForm = std::make_unique<THlavniForm>(zavislosti);
    // The dialogs belong to the main window, so they open centred on it and
    // go with it.
    THlavniForm* hlavni = okna.HlavniForm.get();
    okna.PrihlaseniForm = new TPrihlaseniForm(hlavni, hlavni->seams().messages);
    okna.NoveAlbumForm = new TNoveAlbumForm(hlavni, zavislosti.seams.messages);
    okna.InstalaceForm = new TInstalaceForm(zavislosti.seams.application, hlavni);
    okna.NastaveniForm = new TNastaveniForm(*hlavni, hlavni->Ucty);
    hlavni->pripojDialogy(okna.PrihlaseniForm, okna.NoveAlbumForm, okna.InstalaceForm,
                          okna.NastaveniForm);
    return okna;
}
