#pragma once

#include "albums/list_loading.h"

#include <functional>

class QComboBox;
class QWidget;

// A drop-down list of the describe step with its reload label, as the list
// loading sees it. Each item carries its identifier as qint32 in Qt::UserRole.
class ChoiceCombo final : public ChoiceBox {
public:
    // empty: how the window empties the box (VycistiAlba, VycistiKategorie).
    ChoiceCombo(QComboBox& box, QWidget& reloadLink, std::function<void()> empty)
        : box_(box), reloadLink_(reloadLink), empty_(std::move(empty)) {}

    QString currentText() const override;
    void empty() override { empty_(); }
    void append(const QList<ListEntry>& entries) override;
    void select(qsizetype index) override;
    void setReloadLinkVisible(bool visible) override;

    // Prepares a box for long lists: items of one height, no measuring of every
    // name, neither for the box's own size (the design fixes it) nor when the
    // list opens.
    static void prepare(QComboBox& box);

private:
    QComboBox& box_;
    QWidget& reloadLink_;
    std::function<void()> empty_;
};

inline constexpr int kIdentifierRole = Qt::UserRole;

// The identifier of the box's selected item, or nothing when none is selected.
std::optional<qint32> selectedIdentifier(const QComboBox& box);
