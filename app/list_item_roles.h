#pragma once

#include <Qt>

// What an item of the photo list carries besides its FotkaZaznam
// (Qt::UserRole): the journal's state of the photo and its content hash.
namespace list_item_roles {

// journal::Description: the service confirmed the photo and this is its description.
inline constexpr int kRolePotvrzeni = Qt::UserRole + 1;
// bool: the service accepted that description.
inline constexpr int kRolePopsana = Qt::UserRole + 2;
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
