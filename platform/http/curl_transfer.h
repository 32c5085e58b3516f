#pragma once

#include "platform/http/http_client.h"

#include <QByteArray>

typedef void CURL;
struct curl_slist;

namespace platform {

// Whether a transfer that ended with this result (a CURLcode) and this
// status of its answer (0: none read) got no answer from the server at all.
bool isNoAnswer(int result, int responseStatus);

// One request on its own easy handle: the options that make it go out exactly
// as the service expects, and what comes back. Used by CurlHttpClient only.
class CurlTransfer {
public:
    CurlTransfer(const HttpClientSettings& settings, const HttpRequest& request);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return easy_; }
    bool isValid() const { return easy_ != nullptr; }

    qint64 bytesSent() const { return bytesSent_; }

    // After the transfer has ended with result (a CURLcode).
    int responseStatus() const;
    QString failureText(int result) const; // Czech, fit for a message box
    QByteArray location() const;           // raw Location of the answer, empty when none
    QByteArray takeBody() { return std::move(body_); }
    QString statusFailureText() const; // of an answer that is no success

private:
    friend struct CurlCallbacks; // libcurl's callbacks, which fill the fields below

    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    QByteArray url_;
    QByteArray requestBody_;
    QByteArray body_;
    QByteArray statusLine_;
    qint64 maxResponseBytes_ = 0;
    qint64 bytesSent_ = 0;
};

} // namespace platform
