/*
 * Loads a proof photo into a QImage for display. A load that returns false gives an empty result
 * without a message, while an exception is logged and gives a translated message for the user.
 */
#include "ui/viewer/ProofPicture.h"

#include "core/viewer/ProofImage.h"

#include <QCoreApplication>

#include <exception>

namespace quorvi::ui {

QImage ToQImage(viewer::TRgbImage image) {
  if (image.Empty())
    return {};
  const int width = image.Width(), height = image.Height();
  const auto stride = static_cast<qsizetype>(image.Stride());
  // Release hands the buffer over and QImage uses it without copying; FreePixels runs when the
  // last QImage sharing it is gone.
  uint8_t* pixels = image.Release();
  return QImage(pixels, width, height, stride, QImage::Format_RGB888, viewer::TRgbImage::FreePixels, pixels);
}

TProofPicture LoadProofPicture(const std::filesystem::path& proofsFolder, const std::string& proofKey) {
  viewer::TRgbImage image;
  try {
    if (!viewer::LoadProofImage(proofsFolder, proofKey, image))
      return {};
  } catch (const std::exception& error) {
    qWarning("Foto %s non leggibile: %s", proofKey.c_str(), error.what());
    return {QImage(), QCoreApplication::translate("ProofPicture", "Impossibile leggere l'immagine della foto.")};
  }
  return {ToQImage(std::move(image)), {}};
}

} // namespace quorvi::ui
