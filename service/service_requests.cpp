/*
 * Gives each request its TransferPolicy. Each one starts from the defaults and changes only what
 * differs. twoAttempts sets just the message, and everything else comes from TransferPolicy's
 * defaults.
 */
#include "service/service_requests.h"

#include "core/windows1250.h"

namespace service_requests {

namespace {

TransferPolicy twoAttempts(const QString& failureMessage) {
    TransferPolicy policy;
    policy.failureMessage = failureMessage;
    return policy;
}

} // namespace

TransferPolicy login() {
    TransferPolicy policy =
        twoAttempts(QStringLiteral("Nepodařilo se navázat spojení se serverem pro přihlášení."));
    policy.usesCompletionState = true;
    return policy;
}

TransferPolicy dataLimit() {
    return twoAttempts(QStringLiteral("Nepodařilo se navázat spojení se serverem pro získání "
                                      "informace o datovém limitu."));
}

TransferPolicy albumList() {
    return twoAttempts(QStringLiteral(
        "Nepodařilo se navázat spojení se serverem pro získání informace o albech."));
}

TransferPolicy categoryList() {
    return twoAttempts(QStringLiteral(
        "Nepodařilo se navázat spojení se serverem pro získání informace o kategoriích."));
}

TransferPolicy newAlbum() {
    TransferPolicy policy;
    policy.attempts = 1;
    policy.failureMessage =
        QStringLiteral("Nepodařilo se navázat spojení se serverem pro vytvoření nového alba.");
    // For this request a 302 answer counts as success.
    policy.foundCountsAsSuccess = true;
    policy.usesCompletionState = true;
    return policy;
}

TransferPolicy sessionCheck() {
    TransferPolicy policy;
    policy.attempts = 1;
    // The failure message stays empty, so nothing is shown, and there is no close after a reset.
    // The caller reads the client's last status instead.
    policy.closesAfterReset = false;
    return policy;
}

QByteArray sessionPath(const QString& sessid, const QByteArray& path) {
    // The identifier is sent as Windows-1250 bytes after a slash: sessid "ab12" with
    // "/export/limit.php" gives "/ab12/export/limit.php".
    return '/' + toWindows1250(sessid) + path;
}

} // namespace service_requests
