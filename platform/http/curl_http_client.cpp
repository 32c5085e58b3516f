/*
 * Sends one request at a time through a libcurl multi handle owned by the client, on the calling
 * thread. send() refuses a call while busy_ is set and builds a CurlTransfer. It then alternates
 * curl_multi_perform, a short curl_multi_poll and the EventPump until the transfer ends or
 * abortWhen answers true, and turns the result and status into an HttpOutcome. The factory gives
 * every client it makes the same pump and, when set, its own limits.
 */
#include "platform/http/curl_http_client.h"

#include "platform/http/curl_transfer.h"

#include <curl/curl.h>
#include <mutex>

namespace platform {

namespace {

// Between two looks at the transfer the window gets its pending events; short
// enough that repainting and the stop button feel immediate.
constexpr int kPollIntervalMs = 15;

// Reported when the multi handle or a transfer's easy handle could not be made.
const QString kLibraryFailureText =
    QStringLiteral("Knihovnu pro přenos dat se nepodařilo připravit.");

// The global init runs once per process, before the first multi handle, however many clients are
// made.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A failed outcome: succeeded stays false and body empty; a responseStatus of 0 means no answer
// was read.
HttpOutcome failure(QString text, int responseStatus = 0) {
    HttpOutcome outcome;
    outcome.errorText = std::move(text);
    outcome.responseStatus = responseStatus;
    return outcome;
}

HttpOutcome abortedOutcome() {
    HttpOutcome outcome = failure(QStringLiteral("Přenos byl přerušen, program končí."));
    outcome.aborted = true;
    return outcome;
}

// For example, 204 succeeds, 302 is a redirect and 404 is neither.
bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

bool isRedirect(int status) {
    return status >= 300 && status < 400;
}

} // namespace

CurlHttpClient::CurlHttpClient(HttpClientSettings settings, EventPump& pump)
    : settings_(std::move(settings)), pump_(pump) {
    initialiseCurlOnce();
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    if (multi_)
        curl_multi_cleanup(multi_);
}

void CurlHttpClient::setContentType(const QByteArray& contentType) {
    settings_.contentType = contentType;
}

std::optional<QString> CurlHttpClient::closeConnection() {
    // Every request has its own connection, closed when the request ends, so
    // there is never one left to close.
    return std::nullopt;
}

HttpOutcome CurlHttpClient::send(const HttpRequest& request) {
    // Events pumped during a wait could ask this client for a second request;
    // the busy state of the window should prevent it, this makes sure.
    if (busy_) {
        HttpOutcome outcome = failure(QStringLiteral("Předchozí požadavek ještě neskončil."));
        outcome.clientBusy = true;
        return outcome;
    }
    if (!multi_)
        return failure(kLibraryFailureText);

    // Checked before any handle exists, so a program that is already ending sends nothing.
    if (abortWhen && abortWhen())
        return abortedOutcome();

    CurlTransfer transfer(settings_, request);
    if (!transfer.isValid())
        return failure(kLibraryFailureText);

    // busy_ is set only after every early return, and each path below passes back through the
    // reset after the loop.
    busy_ = true;
    curl_multi_add_handle(multi_, transfer.handle());
    qint64 reportedProgress = 0;
    // onProgress hears only changes: if several turns see 8192 bytes sent, it is called once with
    // 8192.
    auto reportProgress = [&] {
        if (onProgress && transfer.bytesSent() != reportedProgress) {
            reportedProgress = transfer.bytesSent();
            onProgress(reportedProgress);
        }
    };

    CURLcode result = CURLE_OK;
    bool aborted = false;
    for (;;) {
        int running = 0;
        const CURLMcode multiResult = curl_multi_perform(multi_, &running);
        // A multi-handle error becomes CURLE_FAILED_INIT, which has no entry in failureText's
        // table, so it gets the generic text with the code.
        if (multiResult != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        reportProgress();
        if (running == 0) {
            int queued = 0;
            // Every queued message is read, but only this transfer's DONE message sets result.
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == transfer.handle())
                    result = message->data.result;
            }
            break;
        }
        curl_multi_poll(multi_, nullptr, 0, kPollIntervalMs, nullptr);
        pump_.processPendingEvents();
        // The events just run may have closed the window: leave at once.
        if (abortWhen && abortWhen()) {
            aborted = true;
            break;
        }
    }
    // The easy handle leaves the multi handle here, before the transfer's destructor frees it at
    // the end of this scope.
    curl_multi_remove_handle(multi_, transfer.handle());
    busy_ = false;
    if (aborted)
        return abortedOutcome();

    const int status = transfer.responseStatus();
    if (status > 0)
        lastStatus_ = status;

    // A status can be set here too, for example when the body outgrew maxResponseBytes after the
    // headers came; isNoAnswer then says false.
    if (result != CURLE_OK) {
        HttpOutcome outcome = failure(transfer.failureText(result), status);
        outcome.noAnswer = isNoAnswer(result, status);
        return outcome;
    }

    HttpOutcome outcome;
    outcome.responseStatus = status;
    if (isSuccess(status)) {
        outcome.succeeded = true;
        outcome.body = transfer.takeBody();
        return outcome;
    }
    const QByteArray location = isRedirect(status) ? transfer.location() : QByteArray();
    // An accepted redirect succeeds with whatever body the 3xx answer carried.
    if (!location.isEmpty() && onRedirect && onRedirect(location)) {
        outcome.succeeded = true;
        outcome.body = transfer.takeBody();
        return outcome;
    }
    return failure(transfer.statusFailureText(), status);
}

std::unique_ptr<HttpClient> CurlHttpClientFactory::create(const HttpClientSettings& settings) {
    HttpClientSettings effective = settings;
    if (limits_)
        effective.limits = *limits_;
    return std::make_unique<CurlHttpClient>(effective, pump_);
}

} // namespace platform
