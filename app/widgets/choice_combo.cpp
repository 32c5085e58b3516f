#include "app/widgets/choice_combo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>
#include <QStandardItemModel>

namespace {

// The application's style, but the box opens a list below itself, as wide as
// the box. In the styles that place the list over the box instead (Fusion),
// opening it measures the text of every item first: with tens of thousands
// of albums the box took most of a second to open.
class DropDownListStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* dropDownListStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new DropDownListStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace

QString ChoiceCombo::currentText() const {
    return box_.currentText();
}

void ChoiceCombo::append(const QList<ListEntry>& entries) {
    if (entries.isEmpty())
        return;
    // All rows in one insertion: item by item, a list of tens of thousands of
    // albums would announce each row to the box and its view on its own.
    auto* model = qobject_cast<QStandardItemModel*>(box_.model());
    QList<QStandardItem*> items;
    items.reserve(entries.size());
    for (const ListEntry& entry : entries) {
        auto* item = new QStandardItem(entry.name);
        item->setData(entry.id, kIdentifierRole);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        items.append(item);
    }
    model->invisibleRootItem()->appendRows(items);
}

void ChoiceCombo::select(qsizetype index) {
    box_.setCurrentIndex(static_cast<int>(index));
}

void ChoiceCombo::setReloadLinkVisible(bool visible) {
    reloadLink_.setVisible(visible);
}

void ChoiceCombo::prepare(QComboBox& box) {
    box.setStyle(dropDownListStyle());
    box.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* view = qobject_cast<QListView*>(box.view()))
        view->setUniformItemSizes(true);
}

std::optional<qint32> selectedIdentifier(const QComboBox& box) {
    if (box.currentIndex() < 0)
        return std::nullopt;
    return box.currentData(kIdentifierRole).value<qint32>();
}
