#pragma once

#include "albums/list_reply.h"
#include "core/main_window_environment.h"
#include "platform/http/http_client.h"
#include "platform/ui/seams.h"
#include "service/transfer_rule.h"

// A drop-down list of the describe step (albums or categories) as the loading
// sees it. The main window implements it over its combo box and reload label.
class ChoiceBox {
public:
    virtual ~ChoiceBox() = default;

    virtual QString currentText() const = 0;
    // Removes every item together with its identifier.
    virtual void empty() = 0;
    virtual void append(const QList<ListEntry>& entries) = 0;
    // -1 leaves no item selected.
    virtual void select(qsizetype index) = 0;
    virtual void setReloadLinkVisible(bool visible) = 0;
};

// What differs between the album and the category list.
struct ListKind {
    platform::HttpRequest request;
    TransferPolicy policy;
    // Put into the box before the fetch, so they stay when it fails.
    QList<ListEntry> fixedEntries;
};

ListKind albumListKind(const QString& nick);
ListKind categoryListKind();

// The first item of the category box: no category.
inline const QString kNoCategoryName = QStringLiteral("-- žádná kategorie --");
inline constexpr qint32 kNoCategoryId = 0;

struct ListLoadingSeams {
    MainWindowEnvironment& window;
    platform::EventPump& pump;
    platform::Cursor& cursor;
    platform::MessageBoxes& messages;
};

// Fetches the list afresh into the box, in the busy frame under the hourglass:
// the box is emptied, filled with the fixed entries and what the service sent,
// and the earlier choice is selected again by its name, letter case ignored,
// or else the first item. A failed fetch shows its message and the reload
// label; a later reply with content hides the label again.
void loadList(ChoiceBox& box, platform::HttpClient& client, const ListKind& kind,
              const ListLoadingSeams& seams);
