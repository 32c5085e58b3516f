/*
 * Implements the scripted HTTP client used by logic tests. The FakeAnswer builders each describe
 * one reply, send takes them from the queue in order, and answer turns one of them into the
 * HttpOutcome the real client would give. send keeps the client busy across onSend and the
 * progress callbacks, so a nested request made from one of those callbacks fails as busy.
 * abortWhen is checked before anything goes out and again after onSend. The factory keeps a raw
 * pointer to each client it creates, so a test can still reach clients owned elsewhere.
 */
#include "tests/support/fake_http_client.h"

namespace testing_support {

FakeAnswer FakeAnswer::withStatus(int status, const QByteArray& body) {
    FakeAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

FakeAnswer FakeAnswer::redirect(const QByteArray& location, int status) {
    FakeAnswer answer;
    answer.status = status;
    answer.location = location;
    return answer;
}

FakeAnswer FakeAnswer::reset() {
    FakeAnswer answer;
    answer.kind = Kind::Reset;
    return answer;
}

FakeAnswer FakeAnswer::noResponse(const QString& errorText) {
    FakeAnswer answer;
    answer.kind = Kind::NoResponse;
    answer.errorText = errorText;
    return answer;
}

namespace {

platform::HttpOutcome aborted() {
    platform::HttpOutcome outcome;
    outcome.errorText = QStringLiteral("Přenos byl přerušen, program končí.");
    outcome.aborted = true;
    return outcome;
}

} // namespace

platform::HttpOutcome FakeHttpClient::send(const platform::HttpRequest& request) {
    if (busy_) { // as the real client: a second request while one is under way goes nowhere
        platform::HttpOutcome outcome;
        outcome.errorText = QStringLiteral("Předchozí požadavek ještě neskončil.");
        outcome.clientBusy = true;
        return outcome;
    }
    // Checked before recording, so an abort that was already due leaves the request out of both
    // requests and log.
    if (abortWhen && abortWhen())
        return aborted(); // nothing goes out
    requests.append(request);
    log.append(request.describe());
    busy_ = true;
    if (onSend)
        onSend(request);
    if (abortWhen && abortWhen()) { // ended while under way; its answer stays queued
        busy_ = false;
        return aborted();
    }
    // An empty queue gives a failure with no response, so an unexpected request shows up as a
    // failure rather than succeeding.
    const FakeAnswer scripted = answers.isEmpty()
                                    ? FakeAnswer::noResponse(QStringLiteral("No answer scripted"))
                                    : answers.dequeue();
    // Progress counts are handed on in the scripted order while the client is still busy.
    for (const qint64 count : scripted.progress) {
        if (onProgress)
            onProgress(count);
    }
    // Cleared before the outcome is built, so a send made from onRedirect is not refused as busy.
    busy_ = false;
    return answer(scripted);
}

platform::HttpOutcome FakeHttpClient::answer(const FakeAnswer& scripted) {
    platform::HttpOutcome outcome;
    switch (scripted.kind) {
    // Transport failures set noAnswer and leave lastStatus untouched.
    case FakeAnswer::Kind::Reset:
        outcome.errorText = platform::kConnectionResetText;
        outcome.noAnswer = true;
        return outcome;
    case FakeAnswer::Kind::NoResponse:
        outcome.errorText = scripted.errorText;
        outcome.noAnswer = true;
        return outcome;
    case FakeAnswer::Kind::Response:
        break;
    }
    // Recorded for every scripted response, whether it failed or not.
    lastStatus_ = scripted.status;
    outcome.responseStatus = scripted.status;
    const bool success = scripted.status >= 200 && scripted.status < 300;
    const bool redirect = scripted.status >= 300 && scripted.status < 400;
    // A 3xx succeeds only when it has a location and onRedirect accepts it, and the body of that
    // 3xx answer is then returned. Anything else outside 200–299 fails, so for example a 500 gives
    // HTTP/1.1 500 Scripted.
    if (success ||
        (redirect && !scripted.location.isEmpty() && onRedirect && onRedirect(scripted.location))) {
        outcome.succeeded = true;
        outcome.body = scripted.body;
        return outcome;
    }
    outcome.errorText = QStringLiteral("HTTP/1.1 %1 Scripted").arg(scripted.status);
    return outcome;
}

std::optional<QString> FakeHttpClient::closeConnection() {
    log.append(QStringLiteral("close"));
    // An exhausted queue and an empty entry both mean a successful close.
    const QString failure = closeFailures.isEmpty() ? QString() : closeFailures.dequeue();
    if (failure.isEmpty())
        return std::nullopt;
    return failure;
}

std::unique_ptr<platform::HttpClient>
FakeHttpClientFactory::create(const platform::HttpClientSettings& settings) {
    auto client = std::make_unique<FakeHttpClient>(settings);
    // Kept as a raw pointer. onCreate runs before the client is handed out, so answers scripted
    // there are in place for its first request.
    made.append(client.get());
    if (onCreate)
        onCreate(*client);
    return client;
}

} // namespace testing_support
