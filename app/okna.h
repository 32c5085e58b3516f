#pragma once

#include "app/hlavni.h"

#include <memory>

// The five windows of a run, made once at start in this order and kept to
// the end: the main window first, the account dialog last.
struct Okna {
    std::unique_ptr<THlavniForm> HlavniForm;
    TPrihlaseniForm* PrihlaseniForm = nullptr;
    TNoveAlbumForm* NoveAlbumForm = nullptr;
    TInstalaceForm* InstalaceForm = nullptr;
    TNastaveniForm* NastaveniForm = nullptr;
};

Okna vytvorOkna(HlavniFormZavislosti zavislosti);
