#pragma once

#include "platform/http/http_client.h"
#include "platform/store/settings_store.h"
#include "platform/ui/seams.h"
#include "platform/ui/short_date.h"

#include <QString>
#include <QStringList>

// The question at start-up about a newer version of the program: the service
// names its newest version and a download address; when that differs from
// the running version the user may download it now (the program then ends),
// be asked again the day after tomorrow (Cancel) or in a year (No).
namespace version_check {

inline const QByteArray kPath = "/uploader/newestversion.php";
// Values of the settings key: the version last postponed and the last day
// of its silence, in the user's short date form.
inline const QString kVersionValue = QStringLiteral("version_check");
inline const QString kDateValue = QStringLiteral("version_date");

// The answer's tokens: runs of characters 1 to 32 separate them; a token that
// begins with a double quote runs to its closing quote and reads a doubled
// quote inside as one. The text ends at a NUL character.
QStringList splitAnswer(const QString& answer);

struct Context {
    platform::HttpClient& client; // HTTPverze
    platform::SettingsStore& store;
    const platform::Seams& seams;
    platform::ShortDateForm dates;
};

// Asks the service and, when it names another version, decides and asks as
// described above. A failed request or an answer of another shape changes
// nothing and shows nothing. Yes opens the address (only an http or https
// one is ever offered) and requests the end of the program.
void run(const Context& context, const QString& runningVersion);

} // namespace version_check
