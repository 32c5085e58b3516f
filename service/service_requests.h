#pragma once

#include "service/transfer_rule.h"

#include <QByteArray>
#include <QString>

// The requests that follow the transfer rule, each with its differences in one
// place. The requests themselves (bodies, answers) live with their callers.
namespace service_requests {

// Two attempts, the close after a reset, the message, the completion state.
TransferPolicy login();
// Two attempts, the close after a reset, the message.
TransferPolicy dataLimit();
TransferPolicy albumList();
TransferPolicy categoryList();
// One attempt; a 302 answer is success; the close after a reset; the message;
// the completion state.
TransferPolicy newAlbum();
// One attempt, nothing shown: the caller looks at the client's last status.
TransferPolicy sessionCheck();

inline const QByteArray kLoginPath = "/~guest~/login/index.php";

// "/" + the session identifier + path, for the requests that act for the user.
QByteArray sessionPath(const QString& sessid, const QByteArray& path);

} // namespace service_requests
