#pragma once
// Generated pictures for the demo studio: photo-like proofs (light, texture, shapes and
// the photo number drawn large) and product pictures for the price lists. The same
// seed always gives the same picture.
//
// Threading: painting uses QPainter with text, so a QGuiApplication must exist; call
// from any one thread at a time.
#include <QImage>

#include <cstdint>
#include <string>

namespace quorvi::studio {

enum class SceneStyle { Landscape, Portrait, Stage };

struct ProofScene {
  SceneStyle Style = SceneStyle::Landscape;
  uint32_t Seed = 1;
  std::string Label; // drawn large in a corner: the photo number
  int Width = 1600, Height = 1200;
};

QImage PaintProof(const ProofScene& scene);

enum class ProductKind { Print, Book, Accessory };

QImage PaintProduct(ProductKind kind, const std::string& name, uint32_t seed, int width = 800, int height = 600);

} // namespace quorvi::studio
