#pragma once

#include <Qt>

// What an item of the photo list carries besides its FotkaZaznam
// (Qt::UserRole): whether it is maybe on the service, its content hash and
// its marks.
namespace list_item_roles {

// bool: the photo is maybe on the service (journal::UploadDoneAsked): its
// upload-done request went out and no answer told whether the service took it.
inline constexpr int kRoleMoznaNaSluzbe = Qt::UserRole + 1;
// QByteArray: photos::otiskObsahu of the file when it was added.
inline constexpr int kRoleOtisk = Qt::UserRole + 3;
// int: the index of the item's unmarked thumbnail in VyberFotekNahledy.
inline constexpr int kRoleNahled = Qt::UserRole + 4;
// QDateTime: when the photo was last sent (to the album chosen, or with none
// chosen, anywhere); missing when never.
inline constexpr int kRoleOdeslano = Qt::UserRole + 5;
// bool: the date above is of the album chosen.
inline constexpr int kRoleDoAlba = Qt::UserRole + 6;

} // namespace list_item_roles
