#pragma once

#include <QImage>

class THlavniForm;

// Made-up content for the pictures: photos on the list, a logged-in account,
// albums and categories, an upload under way.
namespace sample {

QImage photo(int index, QSize size);
// Writes sample photos into the folder and adds them as a user would.
void fillChooseStep(THlavniForm& okno, const QString& folder);
void logIn(THlavniForm& okno, const QString& nick);
void fillDescribeStep(THlavniForm& okno);
void fillUploadStep(THlavniForm& okno);

} // namespace sample
