#pragma once
// The full image of a proof as a picture for the windows that show favourites and order
// rows. A damaged package or image never raises: the picture is null and a note says why.
//
// Threading: GUI thread only.
#include "core/viewer/RgbImage.h"

#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

namespace quorvi::ui {

// The decoded pixels as a picture, without a copy.
QImage ToQImage(viewer::TRgbImage image);

struct TProofPicture {
  QImage Picture; // null: never fetched, or not readable
  QString Note;   // set when the stored image could not be read
};

// Reads "IMAGE" of the proof key from its service's proof package with the bounded JPEG
// reader.
TProofPicture LoadProofPicture(const std::filesystem::path& proofsFolder, const std::string& proofKey);

} // namespace quorvi::ui
