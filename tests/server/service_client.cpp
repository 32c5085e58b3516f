#include "service_client.h"

#include <curl/curl.h>

namespace {

// Write callback; returning anything other than size * count would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// Called once per header line, the status line included; colon > 0 skips lines that have no name
// before a colon. A later header of the same name overwrites an earlier one. For cookies only the
// part before ';' is kept: "Set-Cookie: s=1; path=/" gives "s=1". Without a ';', indexOf gives -1
// and left keeps the whole value.
size_t collectHeader(char* data, size_t size, size_t count, void* target) {
    auto* reply = static_cast<ServiceReply*>(target);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    const auto colon = line.indexOf(':');
    if (colon > 0) {
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "location") {
            reply->location = value;
        } else if (name == "content-type") {
            reply->contentType = value;
        } else if (name == "set-cookie") {
            reply->setCookie = value.left(value.indexOf(';')).trimmed();
        }
    }
    return size * count;
}

} // namespace

ServiceReply ServiceClient::get(const QByteArray& target, const QList<QByteArray>& headers) const {
    return perform(target, nullptr, headers);
}

ServiceReply ServiceClient::post(const QByteArray& target, const QByteArray& body,
                                 const QByteArray& contentType,
                                 const QList<QByteArray>& headers) const {
    QList<QByteArray> all = headers;
    // Content-Type goes after the caller's headers.
    all.append("Content-Type: " + contentType);
    return perform(target, &body, all);
}

ServiceReply ServiceClient::perform(const QByteArray& target, const QByteArray* body,
                                    const QList<QByteArray>& headers) const {
    ServiceReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        return reply;
    }
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(port_) + target;
    curl_slist* list = nullptr;
    list = curl_slist_append(list, "Accept: text/html, */*");
    list = curl_slist_append(list, "User-Agent: Mozilla/3.0 (compatible; Indy Library)");
    for (const auto& header : headers) {
        list = curl_slist_append(list, header.constData());
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // Redirects are not followed, so the caller can read Location.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Skips any proxy set in the environment for every host.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // A new connection for each call, never reused, so calls do not share a kept-alive socket.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    if (body) {
        // Posts are sent as HTTP/1.0.
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl reads the body from the caller's array, which stays alive until curl_easy_perform
        // returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    reply.transferred = curl_easy_perform(curl) == CURLE_OK;
    // status stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // The header list must live until the transfer is done, so it is freed only now.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

QByteArray ServiceClient::logIn(const QByteArray& nickWindows1250,
                                const QByteArray& password) const {
    // The nick is encoded byte by byte in its single-byte encoding. The trailing CRLF is part of
    // the body and of its length.
    const QByteArray body = "js=0&name=" + formEncoded(nickWindows1250) +
                            "&pass=" + formEncoded(password) + "&x=1&y=1\r\n";
    const ServiceReply reply =
        post("/~guest~/login/index.php", body, "application/x-www-form-urlencoded");
    const QByteArray segment = firstPathSegment(reply.location);
    // A redirect back into the guest area means the log-in failed, so an empty result is returned.
    return segment == "~guest~" ? QByteArray() : segment;
}

QByteArray firstPathSegment(const QByteArray& location) {
    const QList<QByteArray> pieces = location.split('/');
    return pieces.size() >= 4 ? pieces.at(3) : QByteArray();
}

// A space becomes '+'. Control bytes, bytes of 0x80 and above, and the form's special characters
// become upper-case %XX padded to two digits: 0x09 gives "%09" and 0xE9 gives "%E9". All other
// bytes pass unchanged.
QByteArray formEncoded(const QByteArray& windows1250) {
    QByteArray encoded;
    for (const char c : windows1250) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            encoded += '+';
        } else if (byte < 0x20 || byte >= 0x80 || QByteArray("#%&+=").contains(c)) {
            encoded += '%' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        } else {
            encoded += c;
        }
    }
    return encoded;
}
