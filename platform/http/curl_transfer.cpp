/*
 * Sets up one libcurl easy handle from the client settings and one request, and collects what
 * comes back. The callbacks receive this object as their user data and fill body_, statusLine_ and
 * bytesSent_ while CurlHttpClient drives the handle. After the transfer ends, the accessors read
 * the status and Location from the handle and turn a CURLcode into Czech text. The object must
 * outlive the transfer, since libcurl holds pointers to it, to headers_ and to requestBody_.
 */
#include "platform/http/curl_transfer.h"

#include "platform/http/request_target.h"

#include <cerrno>
#include <curl/curl.h>

namespace platform {

// Callbacks only record; nothing here calls back into libcurl or the program.
struct CurlCallbacks {
    // Returning fewer bytes than were offered makes libcurl end the transfer with
    // CURLE_WRITE_ERROR, which failureText reports as the size limit. With a limit of 32 MiB and
    // 100 bytes short of it already kept, a chunk of 16 KiB is refused whole.
    static size_t collectBody(char* data, size_t size, size_t count, void* userData) {
        auto* transfer = static_cast<CurlTransfer*>(userData);
        const qint64 length = static_cast<qint64>(size * count);
        if (transfer->body_.size() + length > transfer->maxResponseBytes_)
            return 0; // ends the transfer with a write error
        transfer->body_.append(data, length);
        return size * count;
    }

    // Called for each header line, CR LF included; each status line replaces the one before, so
    // after an interim answer the final one is kept.
    static size_t collectHeader(char* data, size_t size, size_t count, void* userData) {
        auto* transfer = static_cast<CurlTransfer*>(userData);
        const QByteArray line(data, static_cast<qsizetype>(size * count));
        if (line.startsWith("HTTP/"))
            transfer->statusLine_ = line.trimmed();
        return size * count;
    }

    // Only the upload count is kept; returning 0 lets the transfer go on.
    static int noteProgress(void* userData, curl_off_t, curl_off_t, curl_off_t,
                            curl_off_t uploadNow) {
        static_cast<CurlTransfer*>(userData)->bytesSent_ = uploadNow;
        return 0;
    }
};

// requestBody_ is a member because libcurl reads the POST body from its buffer without copying it.
CurlTransfer::CurlTransfer(const HttpClientSettings& settings, const HttpRequest& request)
    : url_(requestUrl(settings.host, request.path)), requestBody_(request.body),
      maxResponseBytes_(settings.limits.maxResponseBytes) {
    easy_ = curl_easy_init();
    // Without an easy handle the object stays invalid, and send() reports failure.
    if (!easy_)
        return;

    curl_easy_setopt(easy_, CURLOPT_URL, url_.constData());
    // The path goes out as the caller built it: no dot-segment folding.
    curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    // An empty proxy string also makes libcurl ignore proxy environment variables.
    curl_easy_setopt(easy_, CURLOPT_PROXY, ""); // the service is always reached directly
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // A new connection for every request; this also stops libcurl from
    // silently repeating a request on a connection the server had closed.
    curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
    // 3xx answers are not followed; send() hands their Location to onRedirect.
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);

    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(settings.limits.connectTimeout.count()));
    // A rate below 1 byte a second for stallTimeout seconds ends the transfer with
    // CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(settings.limits.stallTimeout.count()));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(settings.limits.deadlineFor(request.body.size()).count()));

    curl_easy_setopt(easy_, CURLOPT_USERAGENT, kUserAgent);
    headers_ =
        curl_slist_append(headers_, QByteArray("Accept: ").append(kAcceptHeaderValue).constData());
    for (const auto& [name, value] : settings.headers)
        headers_ = curl_slist_append(headers_, QByteArray(name + ": " + value).constData());

    if (request.method == HttpRequest::Method::Post) {
        // The request's own type wins over the client's; when both are empty, the header goes out
        // with no value.
        const QByteArray contentType =
            request.contentType.isEmpty() ? settings.contentType : request.contentType;
        // "Name:" with no value keeps libcurl from adding a header of its own.
        const QByteArray contentTypeLine =
            contentType.isEmpty() ? QByteArray("Content-Type:") : "Content-Type: " + contentType;
        headers_ = curl_slist_append(headers_, contentTypeLine.constData());
        // An empty Expect header keeps libcurl from sending Expect: 100-continue and waiting for
        // the interim answer.
        headers_ = curl_slist_append(headers_, "Expect:");
        curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, requestBody_.constData());
        // The size is given explicitly so the body goes out whole, zero bytes included, rather
        // than being measured up to its first zero byte.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(requestBody_.size()));
    } else {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);

    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlCallbacks::collectBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlCallbacks::collectHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &CurlCallbacks::noteProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    // The transfer-info callback runs only while progress reporting is switched on.
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
}

CurlTransfer::~CurlTransfer() {
    if (easy_)
        curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
}

// This is 0 when no status line of an answer was read.
int CurlTransfer::responseStatus() const {
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
}

QString CurlTransfer::failureText(int result) const {
    const auto code = static_cast<CURLcode>(result);
    // A reset connection gets exactly kConnectionResetText, so HttpOutcome::isConnectionReset
    // matches it.
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR) {
        long osError = 0;
        curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &osError);
        if (osError == ECONNRESET)
            return kConnectionResetText;
    }
    if (code == CURLE_WRITE_ERROR)
        return QStringLiteral("Odpověď serveru je větší než %1 bajtů.").arg(maxResponseBytes_);

    // The texts may reach a message box of the Czech interface, so libcurl's
    // own (English) texts are not passed on.
    struct Text {
        CURLcode code;
        const char* text;
    };
    static const Text texts[] = {
        {CURLE_COULDNT_RESOLVE_HOST, "Adresu serveru se nepodařilo najít."},
        {CURLE_COULDNT_CONNECT, "K serveru se nepodařilo připojit."},
        {CURLE_OPERATION_TIMEDOUT, "Server neodpověděl včas."},
        {CURLE_GOT_NOTHING, "Server ukončil spojení bez odpovědi."},
        {CURLE_SEND_ERROR, "Spojení se serverem se přerušilo."},
        {CURLE_RECV_ERROR, "Spojení se serverem se přerušilo."},
        {CURLE_PARTIAL_FILE, "Odpověď serveru nedošla celá."},
        {CURLE_UNSUPPORTED_PROTOCOL, "Odpovědi serveru nelze rozumět."},
        {CURLE_WEIRD_SERVER_REPLY, "Odpovědi serveru nelze rozumět."},
        {CURLE_SSL_CONNECT_ERROR, "Zabezpečené spojení se serverem se nepodařilo navázat."},
        {CURLE_PEER_FAILED_VERIFICATION, "Certifikát serveru se nepodařilo ověřit."},
    };
    // A code missing from the table gets the generic text with its number.
    for (const Text& text : texts)
        if (text.code == code)
            return QString::fromUtf8(text.text);
    return QStringLiteral("Přenos se serverem selhal (chyba %1).").arg(result);
}

// Any status read means an answer came, whatever the result: a timeout after a 200 status line
// does not count as no answer.
bool isNoAnswer(int result, int responseStatus) {
    if (responseStatus != 0)
        return false;
    switch (static_cast<CURLcode>(result)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return true;
    default:
        return false;
    }
}

QByteArray CurlTransfer::location() const {
    curl_header* header = nullptr;
    // This gets the first Location header of the most recent request, and its value is copied out
    // of libcurl's storage.
    if (curl_easy_header(easy_, "Location", 0, CURLH_HEADER, -1, &header) != CURLHE_OK)
        return {};
    return QByteArray(header->value);
}

QString CurlTransfer::statusFailureText() const {
    // statusLine_ is the trimmed status line, read as Latin-1.
    return QStringLiteral("Server odpověděl: ") + QString::fromLatin1(statusLine_);
}

} // namespace platform
