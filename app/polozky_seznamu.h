#pragma once

#include <Qt>

// What an item of the photo list carries besides its FotkaZaznam
// (Qt::UserRole): the journal's state of the photo and its content hash.
namespace polozky_seznamu {

// journal::Description: the service confirmed the photo and this is its description.
inline constexpr int kRolePotvrzeni = Qt::UserRole + 1;
// bool: the service accepted that description.
inline constexpr int kRolePopsana = Qt::UserRole + 2;
// QByteArray: photos::otiskObsahu of the file when it was added.
inline constexpr int kRoleOtisk = Qt::UserRole + 3;

} // namespace polozky_seznamu
