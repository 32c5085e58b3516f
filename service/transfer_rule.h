#pragma once

#include "platform/http/http_client.h"
#include "platform/ui/seams.h"

#include <QByteArray>
#include <QString>

// How one request to the service is made and how its failure is handled. The
// requests differ in a few points only; TransferPolicy names them and
// service_requests.h holds the policy of each request.
struct TransferPolicy {
    int attempts = 2;
    // Shown with the caption "Chyba" after the last failed attempt; empty = nothing.
    QString failureMessage;
    // A reset connection is closed before anything else happens.
    bool closesAfterReset = true;
    // An answer of 302 to this very request counts as success (the new album).
    bool foundCountsAsSuccess = false;
    // The request drives the client's Tag (its completion state).
    bool usesCompletionState = false;
};

struct TransferResult {
    bool succeeded = false;
    QByteArray body;   // empty after a failure
    QString errorText; // of the last attempt
    // Status of the answer to the last attempt; 0 when none came (the client's
    // lastStatus() would still hold the one of an earlier request).
    int status = 0;
    int attempts = 0;
    // The program is ending (the client's abortWhen): no further attempt and
    // no message were made, and the caller should start nothing new.
    bool aborted = false;
    // The client was still at an earlier request and sent nothing (see
    // platform::HttpOutcome): no verdict of the service.
    bool clientBusy = false;
    // The last attempt got no answer from the service at all (refused, reset,
    // name not found, nothing in time, closed without a word; see
    // platform::HttpOutcome): the link or the service is down, not the
    // request refused. An answer of any status is not this.
    bool noAnswer = false;
};

// Closes the client's earlier connection so the request goes on a new one. A
// failure to close is shown in a plain box with the program's title and the
// request still goes ahead. The upload requests use this on its own.
void closeBeforeRequest(platform::HttpClient& client, platform::MessageBoxes& messages);

// Makes the request under the policy: Tag := UnderWay (when the policy uses
// it), the close before, the attempts with the close after a reset, the one
// message after the last failure and Tag := Failed, or Tag := Completed for an
// answer with a body. An aborted request ends at once: Tag := Failed, no
// further attempt, no message.
TransferResult transfer(platform::HttpClient& client, const platform::HttpRequest& request,
                        const TransferPolicy& policy, platform::MessageBoxes& messages);

// The wait for the completion state. Requests are synchronous, so once the
// transfer rule has returned nothing can change the client's Tag any more: a
// Tag still UnderWay (an answer with an empty body and no redirect) means the
// request completed.
void waitForCompletion(platform::HttpClient& client);
