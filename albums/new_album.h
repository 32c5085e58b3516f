#pragma once

#include "core/main_window_environment.h"
#include "platform/http/http_client.h"
#include "platform/ui/seams.h"

#include <QByteArray>
#include <QString>

// Who may view a new album: the choices of the dialog, in its order.
enum class AlbumAccessChoice { Everybody = 0, WithPassword = 1, OnlyMe = 2 };

inline constexpr int kMaxAlbumNameLength = 40;
inline constexpr int kMaxAlbumDescriptionLength = 250;

// The access value of the request: "1", "8&pass=" + the encoded password, "0".
QString accessValue(AlbumAccessChoice choice, const QString& password);

// The description as it travels: its lines joined by CR LF, whatever line
// breaks it was typed or pasted with.
QString descriptionAsSent(const QString& description);
// Its length as it travels: a line break counts as its two characters.
qsizetype descriptionLength(const QString& description);
// What must go so that a description fits its limit, in UTF-16 units: first
// the characters right before the cursor (typing and pasting end there, so the
// newest text gives way), then, if that is not enough, the end of the text.
// Never splits a character in two.
struct DescriptionCut {
    qsizetype beforeCursor = 0;
    qsizetype atEnd = 0;

    bool operator==(const DescriptionCut&) const = default;
};
DescriptionCut descriptionCut(const QString& description, qsizetype cursor);

// The form line of the request, without its CR LF.
QByteArray newAlbumBody(const QString& name, const QString& description,
                        const QString& accessValue);
platform::HttpRequest newAlbumRequest(const QString& sessid, const QByteArray& body);

struct NewAlbumSeams {
    MainWindowEnvironment& window;
    platform::EventPump& pump;
    platform::Cursor& cursor;
    platform::MessageBoxes& messages;
};

enum class NewAlbumOutcome {
    Completed,   // the service answered: a redirect or a reply
    Failed,      // the service refused it; its message has been shown
    Unreachable, // no answer of the service at all; its message has been shown
    Aborted,     // the program is ending: nothing more should start
};

// Sends the new album in the busy frame under the hourglass: one attempt, the
// client's completion state set to 1 and waited on until the redirect handler,
// a reply with content or the end of the request completes it. A 302 answer to
// this request is the service's yes; any other failure shows its message.
NewAlbumOutcome sendNewAlbum(platform::HttpClient& client, const platform::HttpRequest& request,
                             const NewAlbumSeams& seams);
