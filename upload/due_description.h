#pragma once

#include "core/main_window_environment.h"
#include "platform/http/http_client.h"
#include "platform/ui/seams.h"
#include "service/transfer_rule.h"
#include "upload/upload_requests.h"

#include <QString>

// The description of a photo the service already holds, sent on its own: the
// program ended after the service confirmed the photo and before its
// description went out. It is byte for byte the description request of that
// photo's run (the run's keywords, category and album, the name from the
// photo's path), in the busy frame, with the same repetition and the same
// answers taken as success. What came of it: accepted, refused by an answer,
// or no answer.
TransferResult posliJenPopis(platform::HttpClient& HTTPuploadpopis,
                             MainWindowEnvironment& prostredi, const platform::Seams& seams,
                             const QString& sessid, const upload_requests::PhotoDescription& popis);

// The service's own refusal of it (an answer of 4xx): the photo is not there
// for this account any more, and sending it again will not change that. A
// failure without an answer, or of the service itself (5xx), is no verdict.
bool popisOdmitnut(const TransferResult& vysledek);
