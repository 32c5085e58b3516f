/*
 * Runs the encoding check; when it fails, shows kChybiKodovani with the program's title and an OK
 * button, then returns false.
 */
#include "app/startup_checks.h"

#include "core/application_title.h"

bool lzeSpustit(platform::MessageBoxes& zpravy, const std::function<bool()>& kodovaniDostupne) {
    if (kodovaniDostupne())
        return true;
    zpravy.show({kChybiKodovani, kApplicationTitle, platform::MessageIcon::None,
                 platform::MessageButtons::Ok});
    return false;
}
