/*
 * Paints numbered proof scenes in three alternating styles, each from its own seed, and encodes
 * them as JPEG previews in memory.
 */
#include "PhotoPreviews.h"

#include "studio/PreviewPackage.h"
#include "studio/ProofPainter.h"

#include <cstdio>
#include <string>

namespace quorvi::bench {

std::vector<std::vector<uint8_t>> PhotoPreviews(int count, int longSide) {
  std::vector<std::vector<uint8_t>> previews;
  uint32_t seed = 11;
  for (int i = 1; i <= count; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%05d", i);
    studio::ProofScene scene;
    scene.Style = studio::SceneStyle(i % 3);
    scene.Seed = seed;
    scene.Label = number;
    previews.push_back(studio::MakePreviewJpeg(studio::PaintProof(scene), longSide, studio::kPreviewQuality));
    // Unsigned arithmetic wraps by definition, so every run steps through the same seeds.
    seed = seed * 2654435761u + 97u;
  }
  return previews;
}

} // namespace quorvi::bench
