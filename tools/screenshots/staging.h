#pragma once

#include <QImage>
#include <QStringList>

class THlavniForm;

// Sample photos, and the states the real run cannot reach yet, filled in by
// hand for pictures that are labelled as staged.
namespace staging {

// Writes five landscape pictures as JPEG files into the folder; their paths.
QStringList writeSamplePhotos(const QString& folder);

void logIn(THlavniForm& okno, const QString& nick);
void fillDescribeStep(THlavniForm& okno);
void fillUploadStep(THlavniForm& okno);

} // namespace staging
