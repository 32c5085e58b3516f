/*
 * Makes one synchronous request to the service under a TransferPolicy and turns the last
 * HttpOutcome into a TransferResult. It closes the earlier connection, retries up to the policy's
 * count, shows at most one error message, and keeps the client's Tag in step. The upload requests
 * call closeBeforeRequest on its own. Callers that use the completion state call waitForCompletion
 * after transfer, to settle a Tag that transfer left UnderWay.
 */
#include "service/transfer_rule.h"

#include "service/service_texts.h"

namespace {

using platform::CompletionState;

// The HTTP Found status; under foundCountsAsSuccess it ends the attempts as a success with an
// empty body.
constexpr int kFound = 302;

// transfer's failure message carries the shared error caption, unlike the plain box in
// closeBeforeRequest, which carries the program's title.
void showError(platform::MessageBoxes& messages, const QString& text) {
    platform::Message message;
    message.text = text;
    message.caption = kErrorCaption;
    message.buttons = platform::MessageButtons::Ok;
    messages.show(message);
}

} // namespace

void closeBeforeRequest(platform::HttpClient& client, platform::MessageBoxes& messages) {
    // closeConnection gives text only when the close failed; the request goes ahead either way.
    if (const std::optional<QString> failure = client.closeConnection()) {
        platform::Message message;
        message.text = *failure;
        message.caption = kApplicationTitle;
        message.buttons = platform::MessageButtons::Ok;
        messages.show(message);
    }
}

TransferResult transfer(platform::HttpClient& client, const platform::HttpRequest& request,
                        const TransferPolicy& policy, platform::MessageBoxes& messages) {
    // Set before anything else, so every failing path below can leave Failed.
    if (policy.usesCompletionState)
        client.Tag = CompletionState::UnderWay;
    closeBeforeRequest(client, messages);

    TransferResult result;
    platform::HttpOutcome outcome;
    // std::max turns a count of zero or less into one attempt. With attempts = 2, a failure and
    // then a success gives result.attempts = 2.
    for (int attempt = 1; attempt <= std::max(policy.attempts, 1); ++attempt) {
        outcome = client.send(request);
        result.attempts = attempt;
        // An aborted outcome stops here, so no further attempt is made.
        if (outcome.succeeded || outcome.aborted)
            break;
        // Only a 302 that answered this request counts: a failure without any
        // answer must not pass for success because an earlier one was a 302.
        if (policy.foundCountsAsSuccess && outcome.responseStatus == kFound) {
            outcome.succeeded = true;
            // The body is cleared, so Tag stays UnderWay below, and waitForCompletion later turns
            // it into Completed.
            outcome.body.clear();
            break;
        }
        // Only the first attempt's reset closes the connection before the retry.
        if (attempt == 1 && policy.closesAfterReset && outcome.isConnectionReset())
            client.closeConnection(); // its failure changes nothing here
    }

    result.succeeded = outcome.succeeded;
    result.errorText = outcome.errorText;
    result.status = outcome.responseStatus;
    result.aborted = outcome.aborted;
    result.clientBusy = outcome.clientBusy;
    // Aborted and busy outcomes are not silence from the service, so they never count as noAnswer.
    result.noAnswer = outcome.noAnswer && !outcome.aborted && !outcome.clientBusy;
    if (!outcome.succeeded) {
        // An aborted request gets no message, but its Tag still becomes Failed.
        if (!policy.failureMessage.isEmpty() && !outcome.aborted)
            showError(messages, policy.failureMessage);
        if (policy.usesCompletionState)
            client.Tag = CompletionState::Failed;
        return result;
    }
    result.body = outcome.body;
    // A success with an empty body leaves Tag UnderWay.
    if (policy.usesCompletionState && !result.body.isEmpty())
        client.Tag = CompletionState::Completed;
    return result;
}

void waitForCompletion(platform::HttpClient& client) {
    if (client.Tag == CompletionState::UnderWay)
        client.Tag = CompletionState::Completed;
}
