/*
 * Builds the new-album form line and sends it. The access value, the description with its line
 * breaks made CR LF, and the encoded name go into one body. newAlbumRequest posts that body on the
 * session path. descriptionLength and descriptionCut measure and trim the description against
 * kMaxAlbumDescriptionLength as it will travel. sendNewAlbum runs one transfer and, unless it was
 * aborted, waits and reads the client's completion state to pick the outcome.
 */
#include "albums/new_album.h"

#include "service/busy_frame.h"
#include "service/form_encoding.h"
#include "service/service_requests.h"
#include "service/transfer_rule.h"

#include <QRegularExpression>
#include <algorithm>

QString accessValue(AlbumAccessChoice choice, const QString& password) {
    switch (choice) {
    case AlbumAccessChoice::Everybody:
        return QStringLiteral("1");
    case AlbumAccessChoice::WithPassword:
        // The password rides along as its own form field, encoded like the other values.
        return QStringLiteral("8&pass=") + KodujHodnotu(password);
    case AlbumAccessChoice::OnlyMe:
        // OnlyMe, and any value outside the enum, end at "0".
        break;
    }
    return QStringLiteral("0");
}

QString descriptionAsSent(const QString& description) {
    // CR LF is tried first, so an existing pair stays one break. A lone CR, a lone LF, U+2028 or
    // U+2029 each become CR LF. "a\nb" becomes "a\r\nb".
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    QString text = description;
    return text.replace(lineBreak, QStringLiteral("\r\n"));
}

qsizetype descriptionLength(const QString& description) {
    // Characters, not UTF-16 units: one outside Windows-1250 travels as one "?".
    const QString sent = descriptionAsSent(description);
    qsizetype length = sent.size();
    // Each surrogate pair counts once: "a" followed by one character outside the BMP is 3 units
    // but length 2.
    for (qsizetype i = 1; i < sent.size(); ++i) {
        if (sent.at(i).isLowSurrogate() && sent.at(i - 1).isHighSurrogate())
            --length;
    }
    return length;
}

namespace {

// UTF-16 units of the character that ends at `end`: 2 for a surrogate pair.
qsizetype unitsEndingAt(const QString& text, qsizetype end) {
    return end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate() ? 2
                                                                                               : 1;
}

// What removing the character that ends at `end` takes off the length as sent.
qsizetype removingCharacterEndingAt(const QString& text, qsizetype end, qsizetype& units) {
    units = unitsEndingAt(text, end);
    // The cost is measured on that character alone with descriptionLength, so a lone LF costs 2
    // and a surrogate pair costs 1.
    return descriptionLength(text.mid(end - units, units));
}

} // namespace

DescriptionCut descriptionCut(const QString& description, qsizetype cursor) {
    // A negative cursor acts as 0, and one past the text acts as its end.
    cursor = std::clamp<qsizetype>(cursor, 0, description.size());
    // With 253 characters and the cursor at 100, the excess is 3 and beforeCursor is 3. With the
    // cursor at 1, beforeCursor is 1 and atEnd is 2.
    qsizetype excess = descriptionLength(description) - kMaxAlbumDescriptionLength;
    DescriptionCut cut;
    // Stops at the start of the text even with excess left. Removing a line break or a pair can
    // take the excess below zero.
    while (excess > 0 && cut.beforeCursor < cursor) {
        qsizetype units = 0;
        excess -= removingCharacterEndingAt(description, cursor - cut.beforeCursor, units);
        cut.beforeCursor += units;
    }
    // cursor + atEnd stays below the size, so the cut at the end never reaches the characters
    // before the cursor.
    while (excess > 0 && cursor + cut.atEnd < description.size()) {
        qsizetype units = 0;
        excess -= removingCharacterEndingAt(description, description.size() - cut.atEnd, units);
        cut.atEnd += units;
    }
    return cut;
}

QByteArray newAlbumBody(const QString& name, const QString& description,
                        const QString& accessValue) {
    const QString body =
        QStringLiteral("name=") + KodujHodnotu(name) + QStringLiteral("&comment=") +
        KodujHodnotu(descriptionAsSent(description)) + QStringLiteral("&access_default=") +
        accessValue + QStringLiteral("&_Button_Send=Odeslat");
    return body.toLatin1();
}

platform::HttpRequest newAlbumRequest(const QString& sessid, const QByteArray& body) {
    return platform::HttpRequest::postLines(service_requests::sessionPath(sessid, "/ealbum.php"),
                                            {body});
}

NewAlbumOutcome sendNewAlbum(platform::HttpClient& client, const platform::HttpRequest& request,
                             const NewAlbumSeams& seams) {
    const Hourglass hourglass(seams.cursor);
    const BusyFrame frame(seams.window, seams.pump);
    const TransferResult result =
        transfer(client, request, service_requests::newAlbum(), seams.messages);
    // An aborted transfer returns at once, without waiting for completion.
    if (result.aborted)
        return NewAlbumOutcome::Aborted;
    waitForCompletion(client);
    // The state is read only after waitForCompletion returns. Completed means the service
    // answered.
    if (client.Tag == platform::CompletionState::Completed)
        return NewAlbumOutcome::Completed;
    // Status 0 means no answer arrived at all, and any other status is a refusal.
    return result.status == 0 ? NewAlbumOutcome::Unreachable : NewAlbumOutcome::Failed;
}
