#pragma once
// Demo studio packages for window tests: proofs drawn here, stored as the studio stores
// them.
#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Zlib.h"
#include "studio/PreviewPackage.h"

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <string>

namespace quorvi::test {

// A landscape or portrait photo-like picture with its number written large.
inline QImage DemoProof(int number, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor::fromHsv((number * 37) % 360, 120, 235));
  sky.setColorAt(1, QColor::fromHsv((number * 37 + 60) % 360, 160, 120));
  p.fillRect(image.rect(), sky);
  p.setBrush(QColor(250, 240, 200));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPoint(width * 2 / 3, height / 3), width / 8, width / 8);
  p.setPen(Qt::white);
  QFont font("Liberation Sans");
  font.setPixelSize(height / 4);
  font.setBold(true);
  p.setFont(font);
  p.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
  return image;
}

inline std::string PhotoNumber(int number) {
  return QString("%1").arg(number, 5, 10, QChar('0')).toStdString();
}

// count previews under keys "<service><photo number>", in reverse order so sorting shows.
inline void MakePreviewPackage(const std::filesystem::path& path, int count, const std::string& service = "00042",
                               int longSide = 400) {
  files::TDataFile package(path);
  for (int i = count; i >= 1; --i) {
    const bool portrait = i % 4 == 0;
    const QImage proof = DemoProof(i, portrait ? longSide * 3 / 4 : longSide, portrait ? longSide : longSide * 3 / 4);
    const auto jpeg = studio::EncodeJpeg(proof, 80);
    studio::AddPreview(package, service + PhotoNumber(i), jpeg);
  }
}

// A proof package with count descriptors; the proofs in withImages get their full image.
inline void MakeProofPackage(const std::filesystem::path& path, int count, const std::vector<int>& withImages,
                             int width = 1600, int height = 1200) {
  files::TDataFile package(path);
  for (int i = count; i >= 1; --i) {
    files::ProofDescriptor d;
    d.Root = "/quorvi/00042";
    d.Numero = PhotoNumber(i);
    d.Nome = d.Numero + ".jpg";
    d.Size64 = 1000;
    const bool stored = std::find(withImages.begin(), withImages.end(), i) != withImages.end();
    d.ImageOn = stored ? 1 : 0;
    const auto bytes = d.ToBytes();
    package.Write("DATA", d.Numero, bytes.data(), bytes.size());
    if (stored) {
      const auto packed = files::Deflate(studio::EncodeJpeg(DemoProof(i, width, height), 85));
      package.Write("IMAGE", d.Numero, packed.data(), packed.size());
    }
  }
}

} // namespace quorvi::test
