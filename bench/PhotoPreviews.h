#pragma once
// Photo-like previews as the demo studio publishes them: proofs painted by the studio's
// painter (light, texture, shapes, the photo number) scaled to the preview size and
// encoded at the studio's preview quality. About 75 KB at 800 x 600 and 300 KB at
// 1600 x 1200. Needs a QGuiApplication (the painter draws text).
#include <cstdint>
#include <vector>

namespace quorvi::bench {

// count distinct previews with the given long side, landscape, painted at 1600 x 1200.
std::vector<std::vector<uint8_t>> PhotoPreviews(int count, int longSide);

} // namespace quorvi::bench
