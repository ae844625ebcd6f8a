#pragma once
// Photo-like test pictures for the thumbnail benchmark: 1/f noise in light and colour
// and objects with hard outlines, so JPEGs of them carry the detail of real photographs
// (about 1 bit per pixel at quality 85). The same seed gives the same picture.
#include <QImage>

#include <cstdint>

namespace quorvi::bench {

// A large texture from which proofs are cut.
QImage PhotoTexture(int width, int height, uint32_t seed);

// A width x height proof cut from the texture at a place chosen by index, tinted a
// little so neighbouring proofs differ.
QImage CutProof(const QImage& texture, int index, int width, int height);

} // namespace quorvi::bench
