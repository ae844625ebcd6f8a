/*
 * Paints invented photographs and product pictures from a seed. PaintProof lets one of three scene
 * painters fill the canvas, applies Finish to the pixels and adds the label last; PaintProduct
 * places such a proof inside a drawn print, book or frame. All randomness of a picture comes from
 * one Dice passed by reference, so the order of draws is part of the result: an added or removed
 * draw changes everything painted after it. Shapes are laid back to front, and sizes are mostly
 * fractions of the canvas, so scenes scale with it.
 */
#include "studio/ProofPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <random>

namespace quorvi::studio {
namespace {

// The engine is the only state kept between draws; a distribution is built anew for each call. Int
// includes both ends of its range.
class Dice {
public:
  explicit Dice(uint32_t seed) : Engine_(seed) {}
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(Engine_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Engine_); }
  QColor Hsv(int hLo, int hHi, int sLo, int sHi, int vLo, int vHi) {
    // Adding 360 before the remainder lets a hue range cross red: -10 becomes 350, while 30 stays
    // 30.
    return QColor::fromHsv((Int(hLo, hHi) + 360) % 360, Int(sLo, sHi), Int(vLo, vHi));
  }
  std::mt19937& Engine() { return Engine_; }

private:
  std::mt19937 Engine_;
};

QColor WithAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// A soft spot of light that fades to nothing at its radius. With alpha 230 the centre has 230, the
// ring at 35% of the radius 76 and the rim 0. The gradient's last colour continues outside the
// circle, so the corners of the filled square stay invisible.
void Glow(QPainter& p, QPointF centre, double radius, QColor colour, int alpha) {
  QRadialGradient g(centre, radius);
  g.setColorAt(0, WithAlpha(colour, alpha));
  g.setColorAt(0.35, WithAlpha(colour, alpha / 3));
  g.setColorAt(1, WithAlpha(colour, 0));
  p.fillRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), g);
}

// A ridge line across the picture: a few sines of random phase, as hills look from afar.
QPainterPath Ridge(Dice& d, double w, double h, double base, double amplitude) {
  double a[3], f[3], ph[3];
  for (int i = 0; i < 3; ++i) {
    // Higher waves are lower: the three amplitudes are scaled by 1, 1/2 and 1/3, so the fine
    // detail rides on a broad shape.
    a[i] = amplitude / (i + 1) * d.Real(0.5, 1.0);
    // Wave i makes between i+1 and 2.5 times i+1 full cycles across the width.
    f[i] = (i + 1) * d.Real(1.0, 2.5) * 2 * M_PI / w;
    ph[i] = d.Real(0, 2 * M_PI);
  }
  QPainterPath path(QPointF(0, h));
  // Steps of 8 pixels, running one step past the width so that the line reaches the right edge:
  // for w = 100 the last point is at 104.
  for (double x = 0; x <= w + 8; x += 8) {
    double y = base;
    // Subtracted because y grows downwards, so a positive sine raises the hill.
    for (int i = 0; i < 3; ++i)
      y -= a[i] * std::sin(f[i] * x + ph[i]);
    path.lineTo(x, y);
  }
  // Closing through the lower corners turns the line into an area that can be filled down to the
  // bottom.
  path.lineTo(w, h);
  path.closeSubpath();
  return path;
}

// Draws upwards from foot, the bottom of the trunk. Seven overlapping blobs form the crown, with
// centres from 0.45 to 0.85 of the height, so the lowest ones meet the trunk's top.
void Tree(QPainter& p, Dice& d, QPointF foot, double height, QColor leaves) {
  const double trunkW = height * 0.07;
  p.fillRect(QRectF(foot.x() - trunkW / 2, foot.y() - height * 0.45, trunkW, height * 0.45), QColor(60, 42, 30));
  for (int i = 0; i < 7; ++i) {
    const QPointF c(foot.x() + d.Real(-0.22, 0.22) * height, foot.y() - height * d.Real(0.45, 0.85));
    const double r = height * d.Real(0.16, 0.26);
    // The gradient's centre is shifted up and to the left, which makes each blob look lit from
    // there.
    QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.4), r * 1.2);
    g.setColorAt(0, leaves.lighter(135));
    g.setColorAt(1, leaves.darker(150));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, r, r * 0.9);
  }
}

// A person seen from the front: shoulders, neck, head, hair and a hint of a face,
// lit from one side.
void Person(QPainter& p, Dice& d, QPointF headCentre, double headR, double light) {
  static const QColor skins[] = {{241, 204, 178}, {224, 172, 138}, {198, 140, 100}, {141, 94, 66}, {250, 218, 196}};
  const QColor skin = skins[d.Int(0, 4)];
  const QColor hair = d.Hsv(15, 40, 60, 200, 30, 150);
  const QColor cloth = d.Hsv(0, 359, 60, 200, 60, 220);
  p.setPen(Qt::NoPen);

  // All measures are multiples of the head radius, so one figure serves both the large portrait
  // and the small people on stage. The body ends 6.05 radii below the head's centre.
  const QRectF body(headCentre.x() - headR * 2.6, headCentre.y() + headR * 1.05, headR * 5.2, headR * 5);
  QLinearGradient cg(body.topLeft(), body.topRight());
  // A negative light brightens the left shoulder, a positive one the right; the face gradient
  // below shifts its centre to the same side.
  cg.setColorAt(0, light < 0 ? cloth.lighter(130) : cloth.darker(160));
  cg.setColorAt(1, light < 0 ? cloth.darker(160) : cloth.lighter(130));
  p.setBrush(cg);
  p.drawRoundedRect(body, headR * 1.3, headR * 1.3);

  p.setBrush(skin.darker(115));
  p.drawRect(QRectF(headCentre.x() - headR * 0.38, headCentre.y() + headR * 0.6, headR * 0.76, headR * 0.7));

  // Painted before the face and slightly larger, so a rim of hair remains visible around it.
  p.setBrush(hair);
  p.drawEllipse(headCentre + QPointF(0, -headR * 0.12), headR * 1.08, headR * 1.18);

  QRadialGradient fg(headCentre + QPointF(light * headR * 0.5, -headR * 0.3), headR * 1.4);
  fg.setColorAt(0, skin.lighter(112));
  fg.setColorAt(1, skin.darker(135));
  p.setBrush(fg);
  p.drawEllipse(headCentre + QPointF(0, headR * 0.12), headR * 0.86, headR * 1.0);

  // The second layer of hair covers the top of the face. Qt counts angles in sixteenths of a
  // degree, so 0 to 180 * 16 is the upper half of the ellipse.
  p.setBrush(hair);
  p.drawChord(QRectF(headCentre.x() - headR * 0.95, headCentre.y() - headR * 1.2, headR * 1.9, headR * 1.3), 0,
              180 * 16);

  p.setBrush(QColor(50, 35, 30));
  for (int side : {-1, 1})
    p.drawEllipse(headCentre + QPointF(side * headR * 0.33, headR * 0.12), headR * 0.09, headR * 0.06);
  // At least one pixel wide: a head of radius 10 would otherwise get a line of 0.5.
  p.setPen(QPen(skin.darker(150), std::max(1.0, headR * 0.05), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Starts at 200 degrees and runs 140 further, to 340, counter-clockwise through the lowest
  // point: the lower curve of the ellipse, a smile.
  p.drawArc(QRectF(headCentre.x() - headR * 0.3, headCentre.y() + headR * 0.35, headR * 0.6, headR * 0.35), 200 * 16,
            140 * 16);
  // The shapes drawn next by the caller expect no outline.
  p.setPen(Qt::NoPen);
}

// Builds the view from far to near: sky, sun, clouds, hills, perhaps a lake, then trees. The
// palette drawn first fixes the sky colours and also steers the clouds, the land and the leaves,
// so that they fit together.
void PaintLandscape(QPainter& p, Dice& d, double w, double h) {
  const int palette = d.Int(0, 3);
  QColor top, horizon, sun;
  switch (palette) {
  case 0:
    top = d.Hsv(205, 222, 150, 220, 170, 230);
    horizon = d.Hsv(190, 205, 30, 80, 230, 255);
    sun = QColor(255, 250, 225);
    break;
  case 1:
    top = d.Hsv(250, 280, 90, 160, 90, 150);
    horizon = d.Hsv(15, 35, 150, 230, 235, 255);
    sun = QColor(255, 210, 140);
    break;
  case 2:
    top = d.Hsv(195, 215, 60, 120, 190, 235);
    horizon = d.Hsv(40, 55, 60, 130, 235, 255);
    sun = QColor(255, 235, 180);
    break;
  default:
    top = d.Hsv(200, 220, 10, 40, 150, 190);
    horizon = d.Hsv(200, 220, 5, 25, 205, 235);
    sun = QColor(245, 245, 240);
    break;
  }
  const double horizonY = h * d.Real(0.45, 0.62);
  QLinearGradient sky(0, 0, 0, horizonY);
  sky.setColorAt(0, top);
  sky.setColorAt(1, horizon);
  p.fillRect(QRectF(0, 0, w, h), sky);

  Glow(p, QPointF(w * d.Real(0.1, 0.9), horizonY * d.Real(0.25, 0.8)), h * d.Real(0.25, 0.45), sun, 230);
  // The count is drawn once, in the loop's initialiser. Each cloud is five overlapping glows
  // scattered around one centre, which may lie slightly outside the picture.
  for (int i = 0, n = d.Int(3, 9); i < n; ++i) {
    const QPointF c(w * d.Real(-0.1, 1.1), horizonY * d.Real(0.1, 0.6));
    for (int k = 0; k < 5; ++k)
      Glow(p, c + QPointF(d.Real(-0.08, 0.08) * w, d.Real(-0.02, 0.02) * h), h * d.Real(0.06, 0.12), Qt::white,
           palette == 3 ? 90 : 140);
  }

  const QColor land = palette == 1 ? d.Hsv(270, 300, 40, 90, 60, 110) : d.Hsv(80, 140, 70, 170, 80, 160);
  const int layers = d.Int(2, 4);
  for (int i = 0; i < layers; ++i) {
    // Runs from 0 for the farthest layer to below 1 for the nearest; four layers give 0, 0.25, 0.5
    // and 0.75. The farthest mixes 40% land with 60% horizon colour, the nearest of four 85% with
    // 15%.
    const double t = double(i) / layers;
    QColor c = land;
    // Far hills take the colour of the air.
    c = QColor::fromRgbF(c.redF() * (0.4 + 0.6 * t) + horizon.redF() * (0.6 - 0.6 * t),
                         c.greenF() * (0.4 + 0.6 * t) + horizon.greenF() * (0.6 - 0.6 * t),
                         c.blueF() * (0.4 + 0.6 * t) + horizon.blueF() * (0.6 - 0.6 * t));
    // Nearer hills start lower, and they are painted later, so they cover the foot of the ones
    // behind.
    const double base = horizonY + (h - horizonY) * (0.05 + 0.45 * t);
    QLinearGradient g(0, base - h * 0.1, 0, h);
    g.setColorAt(0, c.lighter(110));
    g.setColorAt(1, c.darker(140 + 20 * i));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawPath(Ridge(d, w, h, base, h * (0.12 - 0.03 * t)));
  }
  // True for two of the three values, so about two landscapes in three have a lake.
  if (d.Int(0, 2) > 0) {
    // A lake mirrors the sky, darker, with a few ripples catching the light.
    const double lakeTop = horizonY + (h - horizonY) * d.Real(0.5, 0.7);
    // The rectangle is as tall as the picture and starts below the horizon, so its lower edge and
    // rounded lower corners fall outside the canvas.
    const QRectF lake(w * d.Real(-0.2, 0.3), lakeTop, w * d.Real(0.6, 1.2), h);
    QLinearGradient g(0, lakeTop, 0, h);
    g.setColorAt(0, horizon.darker(125));
    g.setColorAt(1, top.darker(175));
    p.setBrush(g);
    p.drawRoundedRect(lake, w * 0.2, h * 0.08);
    p.setPen(QPen(QColor(255, 255, 255, 50), std::max(1.0, h * 0.003)));
    for (int i = 0; i < 14; ++i) {
      const double y = lakeTop + (h - lakeTop) * d.Real(0.05, 0.6);
      const double x = lake.left() + lake.width() * d.Real(0.1, 0.8);
      p.drawLine(QPointF(x, y), QPointF(x + w * d.Real(0.03, 0.12), y));
    }
    p.setPen(Qt::NoPen);
  }
  const QColor leaves = palette == 1 ? d.Hsv(100, 140, 80, 150, 40, 80) : d.Hsv(85, 135, 120, 220, 60, 140);
  // The foot may lie up to 2% below the lower edge, so some trees are cut off by the frame.
  for (int i = 0, n = d.Int(2, 7); i < n; ++i)
    Tree(p, d, QPointF(w * d.Real(0, 1), h * d.Real(0.82, 1.02)), h * d.Real(0.25, 0.55), leaves);
}

// Fills the whole canvas with a backdrop, mottles it and sets one large figure in front.
void PaintPortrait(QPainter& p, Dice& d, double w, double h) {
  const QColor backdrop = d.Hsv(0, 359, 20, 110, 90, 190);
  QRadialGradient bg(QPointF(w * d.Real(0.35, 0.65), h * d.Real(0.3, 0.5)), w * 0.75);
  bg.setColorAt(0, backdrop.lighter(140));
  bg.setColorAt(0.6, backdrop);
  bg.setColorAt(1, backdrop.darker(220));
  p.fillRect(QRectF(0, 0, w, h), bg);
  // The mottling of a painted canvas backdrop.
  for (int i = 0; i < 40; ++i)
    Glow(p, QPointF(w * d.Real(0, 1), h * d.Real(0, 1)), h * d.Real(0.05, 0.2),
         d.Int(0, 1) ? backdrop.lighter(150) : backdrop.darker(170), d.Int(20, 60));
  const double light = d.Int(0, 1) ? 1.0 : -1.0;
  Glow(p, QPointF(light > 0 ? w * 0.1 : w * 0.9, h * 0.2), h * 0.8, QColor(255, 248, 235), 70);
  // The body runs off the lower edge: even with the head at 0.36 h and a radius of 0.14 h it ends
  // at about 1.21 h.
  Person(p, d, QPointF(w * d.Real(0.42, 0.58), h * d.Real(0.36, 0.46)), h * d.Real(0.14, 0.19), light);
}

// Paints a curtain, a floor over its lower part, a row of people and then the spotlights, which
// come last so that they also brighten the figures.
void PaintStage(QPainter& p, Dice& d, double w, double h) {
  const QColor curtain = d.Hsv(-10, 30, 150, 230, 90, 170);
  const int folds = d.Int(14, 26);
  for (int i = 0; i < folds; ++i) {
    // One extra pixel makes neighbouring folds overlap, so rounding leaves no gap between them.
    const double x0 = w * i / folds, fw = w / folds + 1;
    QLinearGradient g(x0, 0, x0 + fw, 0);
    g.setColorAt(0, curtain.darker(190));
    g.setColorAt(0.5, curtain.lighter(125));
    g.setColorAt(1, curtain.darker(190));
    p.fillRect(QRectF(x0, 0, fw, h), g);
  }
  const double floorY = h * d.Real(0.68, 0.78);
  QLinearGradient fg(0, floorY, 0, h);
  fg.setColorAt(0, QColor(120, 84, 52));
  fg.setColorAt(1, QColor(58, 38, 24));
  p.fillRect(QRectF(0, floorY, w, h - floorY), fg);
  const int people = d.Int(3, 7);
  for (int i = 0; i < people; ++i) {
    // Each person has an equal slot and moves at most 15% of it from the middle: with four people
    // the first stands between 0.35 and 0.65 of a quarter of the width.
    const double x = w * (i + 0.5 + d.Real(-0.15, 0.15)) / people;
    const double r = h * d.Real(0.055, 0.075);
    // With the body ending 6.05 radii below the head, this height puts its lower edge close to the
    // floor line.
    Person(p, d, QPointF(x, floorY - r * d.Real(5.0, 6.5)), r, d.Int(0, 1) ? 1.0 : -1.0);
  }
  for (int i = 0, n = d.Int(1, 3); i < n; ++i)
    Glow(p, QPointF(w * d.Real(0.15, 0.85), h * d.Real(0.3, 0.6)), h * d.Real(0.35, 0.6),
         d.Hsv(30, 60, 20, 80, 255, 255), d.Int(60, 110));
}

// Film-like finish: large soft variations of exposure, fine grain and a vignette, so
// no area is a flat colour.
void Finish(QImage& image, Dice& d) {
  const int w = image.width(), h = image.height();
  // Random greys on a tiny 24 by 18 grid; smooth enlargement turns them into broad patches of
  // lighter and darker exposure.
  QImage coarse(24, 18, QImage::Format_Grayscale8);
  for (int y = 0; y < coarse.height(); ++y)
    for (int x = 0; x < coarse.width(); ++x)
      coarse.scanLine(y)[x] = static_cast<uchar>(d.Int(0, 255));
  const QImage texture = coarse.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  std::uniform_int_distribution<int> grain(-9, 9);
  const double cx = w / 2.0, cy = h / 2.0, maxD = std::hypot(cx, cy);
  for (int y = 0; y < h; ++y) {
    uchar* row = image.scanLine(y);
    const uchar* tex = texture.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const double dist = std::hypot(x - cx, y - cy) / maxD;
      // The cube keeps the vignette near the edges: half way out it takes about 4%, in the corners
      // 35%. The texture then varies the result between 0.93 and 1.07.
      const double gain = (1.0 - 0.35 * dist * dist * dist) * (0.93 + 0.14 * tex[x] / 255.0);
      // One grain value for all three channels changes the brightness of a pixel without tinting
      // it.
      const int g = grain(d.Engine());
      for (int c = 0; c < 3; ++c) {
        const double v = row[3 * x + c] * gain + g;
        // Clamped before the cast, since gain and grain can push a value below 0 or above 255,
        // which a uchar cannot hold.
        row[3 * x + c] = static_cast<uchar>(std::clamp(v, 0.0, 255.0));
      }
    }
  }
}

void DrawLabel(QPainter& p, const std::string& label, double w, double h) {
  if (label.empty())
    return;
  QFont font("Liberation Sans");
  font.setBold(true);
  font.setPixelSize(static_cast<int>(h * 0.16));
  p.setFont(font);
  const QRectF box(w * 0.03, h * 0.03, w * 0.94, h * 0.94);
  const QString text = QString::fromStdString(label);
  // The text is drawn twice: a dark translucent copy, offset slightly down and to the right, keeps
  // the light one readable on bright pictures.
  p.setPen(QColor(0, 0, 0, 140));
  p.drawText(box.translated(h * 0.006, h * 0.006), Qt::AlignRight | Qt::AlignBottom, text);
  p.setPen(QColor(255, 255, 255, 215));
  p.drawText(box, Qt::AlignRight | Qt::AlignBottom, text);
}

} // namespace

QImage PaintProof(const ProofScene& scene) {
  // A new QImage has undefined pixels, so a scene painter must cover the whole canvas before it
  // adds anything translucent.
  QImage image(scene.Width, scene.Height, QImage::Format_RGB888);
  Dice d(scene.Seed);
  {
    // The block ends this painter before Finish writes to the pixels directly; a second painter is
    // opened afterwards for the label.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = scene.Width, h = scene.Height;
    switch (scene.Style) {
    case SceneStyle::Landscape: PaintLandscape(p, d, w, h); break;
    case SceneStyle::Portrait: PaintPortrait(p, d, w, h); break;
    case SceneStyle::Stage: PaintStage(p, d, w, h); break;
    }
  }
  // Runs before the label so that grain and vignette leave the lettering alone.
  Finish(image, d);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  DrawLabel(p, scene.Label, scene.Width, scene.Height);
  return image;
}

// Draws a table top, the product slightly turned with its shadow, and the name upright beneath it.
// A photo made by PaintProof fills the product's picture area.
QImage PaintProduct(ProductKind kind, const std::string& name, uint32_t seed, int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  Dice d(seed);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width, h = height;
  QLinearGradient table(0, 0, 0, h);
  const QColor wood = d.Hsv(20, 35, 60, 120, 170, 235);
  table.setColorAt(0, wood.lighter(115));
  table.setColorAt(1, wood.darker(140));
  p.fillRect(QRectF(0, 0, w, h), table);

  // The photo gets a seed of its own, so it does not repeat the draws used here: seed 2 gives 2 *
  // 7919 + 13 = 15851. Large seeds simply wrap, as the arithmetic is unsigned. The empty label
  // keeps lettering out of it.
  const QImage photo = PaintProof({SceneStyle(d.Int(0, 2)), seed * 7919u + 13u, "", width / 2, height / 2});
  QRectF item(w * 0.22, h * 0.12, w * 0.56, h * 0.62);
  p.save();
  // Moves the origin to the item's centre, turns, and moves back. The item spans 0.22 to 0.78 of
  // the width and 0.12 to 0.74 of the height, so its centre is at 0.5 and 0.43.
  p.translate(w / 2, h * 0.43);
  p.rotate(d.Real(-6, 6));
  p.translate(-w / 2, -h * 0.43);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawRoundedRect(item.translated(w * 0.015, h * 0.02), 6, 6);
  switch (kind) {
  case ProductKind::Print:
    p.setBrush(QColor(250, 250, 246));
    p.drawRect(item);
    // The margin is taken from the width on all four sides, so the white border is equally broad
    // even when the canvas is not square.
    p.drawImage(item.adjusted(w * 0.02, w * 0.02, -w * 0.02, -w * 0.02), photo);
    break;
  case ProductKind::Book:
    p.setBrush(d.Hsv(0, 359, 80, 200, 60, 140));
    p.drawRoundedRect(item, 8, 8);
    p.setBrush(QColor(0, 0, 0, 60));
    // A darker strip along the left edge marks the spine; the photo's left margin of 0.09 w keeps
    // clear of its 0.04 w.
    p.drawRect(QRectF(item.left(), item.top(), w * 0.04, item.height()));
    p.drawImage(item.adjusted(w * 0.09, h * 0.08, -w * 0.05, -h * 0.2), photo);
    break;
  case ProductKind::Accessory: {
    const QColor frame = d.Hsv(20, 40, 100, 200, 60, 160);
    QLinearGradient fg(item.topLeft(), item.bottomRight());
    fg.setColorAt(0, frame.lighter(140));
    fg.setColorAt(1, frame.darker(150));
    p.setBrush(fg);
    p.drawRect(item);
    p.setBrush(QColor(245, 243, 236));
    // The pale mat leaves 0.04 w of frame visible, and the photo leaves another 0.03 w of mat.
    p.drawRect(item.adjusted(w * 0.04, w * 0.04, -w * 0.04, -w * 0.04));
    p.drawImage(item.adjusted(w * 0.07, w * 0.07, -w * 0.07, -w * 0.07), photo);
    break;
  }
  }
  // Undoes the rotation so that the name is written straight.
  p.restore();
  QFont font("Liberation Sans");
  font.setBold(true);
  font.setPixelSize(static_cast<int>(h * 0.07));
  p.setFont(font);
  p.setPen(QColor(40, 30, 20));
  // The caption box begins at 0.8 h, below the unrotated item's lower edge at 0.74 h.
  p.drawText(QRectF(0, h * 0.8, w, h * 0.18), Qt::AlignCenter, QString::fromStdString(name));
  return image;
}

} // namespace quorvi::studio
