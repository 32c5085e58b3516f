#include "albums/list_loading.h"

#include "core/windows1250.h"
#include "service/busy_frame.h"
#include "service/service_requests.h"

ListKind albumListKind(const QString& nick) {
    // The nick goes into the query as it is: the service reads it that way.
    return {platform::HttpRequest::get("/export/alba.php?nick=" + toWindows1250(nick)),
            service_requests::albumList(),
            {}};
}

ListKind categoryListKind() {
    return {platform::HttpRequest::get("/export/kategorie.php"),
            service_requests::categoryList(),
            {{kNoCategoryId, kNoCategoryName}}};
}

void loadList(ChoiceBox& box, platform::HttpClient& client, const ListKind& kind,
              const ListLoadingSeams& seams) {
    const Hourglass hourglass(seams.cursor);
    const BusyFrame frame(seams.window, seams.pump);

    const QString earlierChoice = box.currentText();
    box.empty();
    QList<ListEntry> shown = kind.fixedEntries;
    box.append(shown);

    const TransferResult result = transfer(client, kind.request, kind.policy, seams.messages);
    // An answer of the service, empty or not (a user without albums), is a
    // fetch that worked: the label claims a failure only after one.
    box.setReloadLinkVisible(!result.succeeded);
    if (!result.body.isEmpty()) {
        const QList<ListEntry> received = parseListReply(result.body);
        box.append(received);
        shown += received;
    }

    if (!shown.isEmpty()) {
        const qsizetype earlier = indexOfName(shown, earlierChoice);
        box.select(earlier >= 0 ? earlier : 0);
    }
}
