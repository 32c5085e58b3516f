#pragma once

#include <QString>

// Texts of the upload run that the user sees.
namespace upload_texts {

inline const QString kZadneAlbum =
    QStringLiteral("Fotky musí být vkládány do alba.\nZaložte si album.");
inline const QString kAlbumNevybrano =
    QStringLiteral("Fotky musí být vkládány do alba.\nVyberte album ze seznamu.");
inline const QString kPripravuji = QStringLiteral("Připravuji upload ...");
inline const QString kOdesilam = QStringLiteral("Odesílám fotku : %1 z %2");
inline const QString kZmensuji = QStringLiteral("Zmenšuji fotku ...");

inline const QString kLimitPrekrocen =
    QStringLiteral("Bylo nahráno velké množství fotek a\ndatový limit pro toto období již byl "
                   "překročen.\nChcete získat více informací?");

inline const QString kNejprvePrihlasit =
    QStringLiteral("Pro odesílání fotek na server\nse musíte nejprve přihlásit.");

// The message at the end of a failed photo, around one of the reasons below.
inline const QString kFotkuNelzeUlozit =
    QStringLiteral("Fotku se nepodařilo uložit na server.\n(%1)");
inline const QString kFotkaNenalezena = QStringLiteral("Zdrojová fotka nebyla nalezena.");
inline const QString kFotkuNelzePrevest =
    QStringLiteral("Fotku se nepodařilo převést do formátu pro odeslání.");
inline const QString kMusiteSePrihlasit = QStringLiteral("Musíte se přihlásit.");
inline const QString kServerOdmitlFotku = QStringLiteral("Server odmítl přijmout fotku.");
inline const QString kServerNezpracoval = QStringLiteral("Server odmítl fotku zpracovat.");
inline const QString kNepodariloSeZpracovat =
    QStringLiteral("Fotku se na serveru nepodařilo zpracovat.");
// The service holds the photo (it confirmed it) but not its description.
inline const QString kFotkaBezPopisu =
    QStringLiteral("Fotka je na serveru uložena, ale bez názvu, klíčových slov a kategorie.\n(%1)");
inline const QString kServerOdmitlPopis =
    QStringLiteral("Server odmítl požadavek na popsání fotky.");

// A photo's own texts that the service cannot be sent as they stand (the
// photo named by its file name), as the new-album dialog words its refusal.
inline const QString kNazevNelzePoslat =
    QStringLiteral("Název fotky „%1“ obsahuje znaky, které službě Snimora nelze poslat. "
                   "Zadejte ho bez nich.");
inline const QString kPopisNelzePoslat =
    QStringLiteral("Popis fotky „%1“ obsahuje znaky, které službě Snimora nelze poslat. "
                   "Zadejte ho bez nich.");
inline const QString kKlicovaSlovaNelzePoslat =
    QStringLiteral("Klíčová slova fotky „%1“ obsahují znaky, které službě Snimora nelze poslat. "
                   "Zadejte je bez nich.");
inline const QString kPopisPrilisDlouhy =
    QStringLiteral("Název, popis a klíčová slova fotky „%1“ jsou dohromady příliš dlouhé: "
                   "požadavek by měl %2 bajtů, službě Snimora lze poslat nejvýše %3. "
                   "Zkraťte je.");

} // namespace upload_texts
