/*
 * Sums value noise of doubling grid sizes into float planes and mixes four of them into one RGB
 * picture: brightness, two colour shifts, and a coarse field cut at fixed levels for hard-edged
 * objects. Smaller proofs are then cut from that picture, with place, flip and tint following from
 * the proof's index. The planes share one generator, so the order in which they are built is part
 * of what a seed means.
 */
#include "PhotoTexture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace quorvi::bench {

namespace {

// One octave of value noise: random values on a grid of `cell` pixels, interpolated.
void AddOctave(std::vector<float>& plane, int width, int height, int cell, float amplitude, std::mt19937& rng) {
  // Two extra points, because the last pixel also reads the next grid point: with width 10 and
  // cell 4, pixel 9 lies in cell 2 and reads point 3, the last of 4.
  const int gw = width / cell + 2, gh = height / cell + 2;
  std::uniform_real_distribution<float> dist(-amplitude, amplitude);
  std::vector<float> grid(static_cast<size_t>(gw) * gh);
  for (auto& v : grid)
    v = dist(rng);
  for (int y = 0; y < height; ++y) {
    const int gy = y / cell;
    const float fy = static_cast<float>(y % cell) / cell;
    // Eased weight, flat at both ends, so neighbouring cells join without a crease; 0.25 becomes
    // about 0.16.
    const float sy = fy * fy * (3 - 2 * fy);
    for (int x = 0; x < width; ++x) {
      const int gx = x / cell;
      const float fx = static_cast<float>(x % cell) / cell;
      const float sx = fx * fx * (3 - 2 * fx);
      const float* g0 = &grid[static_cast<size_t>(gy) * gw + gx];
      const float* g1 = g0 + gw;
      const float top = g0[0] + (g0[1] - g0[0]) * sx;
      const float bottom = g1[0] + (g1[1] - g1[0]) * sx;
      plane[static_cast<size_t>(y) * width + x] += top + (bottom - top) * sy;
    }
  }
}

std::vector<float> Fractal(int width, int height, int finest, int coarsest, float falloff, std::mt19937& rng) {
  std::vector<float> plane(static_cast<size_t>(width) * height, 0.0f);
  // Coarser octaves are stronger: at falloff 0.4 the amplitude is 1 for cell 1 and about 12 for
  // cell 512.
  for (int cell = finest; cell <= coarsest; cell *= 2)
    AddOctave(plane, width, height, cell, std::pow(static_cast<float>(cell), falloff), rng);
  return plane;
}

} // namespace

QImage PhotoTexture(int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  const auto light = Fractal(width, height, 1, 512, 0.4f, rng);
  const auto warm = Fractal(width, height, 4, 512, 0.6f, rng);
  const auto green = Fractal(width, height, 4, 512, 0.6f, rng);
  const auto shapes = Fractal(width, height, 32, 256, 1.0f, rng);
  QImage image(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) {
    uchar* row = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      // Objects with hard outlines: where a coarse field crosses a level.
      const float object = shapes[i] > 60.0f ? 45.0f : (shapes[i] < -90.0f ? -40.0f : 0.0f);
      const float l = 118.0f + light[i] * 3.0f + object;
      const float r = l + warm[i] * 0.5f;
      const float g = l + green[i] * 0.5f;
      const float b = l - warm[i] * 0.35f - green[i] * 0.3f;
      row[3 * x] = static_cast<uchar>(std::clamp(r, 0.0f, 255.0f));
      row[3 * x + 1] = static_cast<uchar>(std::clamp(g, 0.0f, 255.0f));
      row[3 * x + 2] = static_cast<uchar>(std::clamp(b, 0.0f, 255.0f));
    }
  }
  return image;
}

QImage CutProof(const QImage& texture, int index, int width, int height) {
  std::mt19937 rng(static_cast<uint32_t>(index) * 7919u + 1);
  // The lower bound of 1 avoids a modulo by zero when the proof is as wide as the texture.
  const int x = static_cast<int>(rng() % static_cast<uint32_t>(std::max(1, texture.width() - width)));
  const int y = static_cast<int>(rng() % static_cast<uint32_t>(std::max(1, texture.height() - height)));
  QImage proof = texture.copy(x, y, width, height);
  if (index % 2)
    proof = proof.mirrored(true, false);
  // From -10 to 10, added to red alone; the loop relies on three bytes per pixel.
  const int tint = static_cast<int>(rng() % 21) - 10;
  for (int row = 0; row < proof.height(); ++row) {
    uchar* p = proof.scanLine(row);
    for (int i = 0; i < proof.width() * 3; i += 3)
      p[i] = static_cast<uchar>(std::clamp(p[i] + tint, 0, 255));
  }
  return proof;
}

} // namespace quorvi::bench
