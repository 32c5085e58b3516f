/*
 * Sends one photo's description request on its own and tells a refusal by the service from any
 * other outcome.
 */
#include "upload/due_description.h"

#include "service/busy_frame.h"

TransferResult posliJenPopis(platform::HttpClient& HTTPuploadpopis,
                             MainWindowEnvironment& prostredi, const platform::Seams& seams,
                             const QString& sessid,
                             const upload_requests::PhotoDescription& popis) {
    // ramec is built before the transfer and destroyed only when the function returns, so it spans
    // the whole request.
    BusyFrame ramec(prostredi, seams.pump);
    return transfer(HTTPuploadpopis,
                    platform::HttpRequest::get(upload_requests::cestaPopisu(sessid, popis)),
                    upload_requests::popis(), seams.messages);
}

bool popisOdmitnut(const TransferResult& vysledek) {
    // A successful, aborted or busy-client result never counts, even with a 4xx status; an
    // answered 404 does, and a 503 does not.
    return !vysledek.succeeded && !vysledek.aborted && !vysledek.clientBusy &&
           vysledek.status >= 400 && vysledek.status < 500;
}
