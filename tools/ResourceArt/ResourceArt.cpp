// Draws the application's pictures (themed icons, tile buttons, cursors, splitter grips,
// combo-box arrow, splash picture, application icon) into the Resources folder and writes
// the resource file that lists them. Everything is drawn with QPainter from fixed
// geometry and saved through our own exact conversion to straight alpha, so a run with
// the same Qt build gives byte-identical files on any x86-64 processor.
//
//   ResourceArt <repository>/Resources
//
// The fonts and the licence document come from make_fonts.py and make_eula.py; run those
// first, as the splash picture uses the bold face.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Day icons sit on #F8F8F8, Night icons on #141414; a selected entity-list row is
// #575757 by day and #aaaaaa by night, so selected pictures take the row's text colour.
struct ThemeInk {
  const char* word;
  QColor normal, disabled, active, selected;
};

const ThemeInk kLight{"Light", QColor("#575757"), QColor("#cccccc"), QColor("#1e6fbf"), QColor("#f8f8f8")};
const ThemeInk kDark{"Dark", QColor("#aaaaaa"), QColor("#575757"), QColor("#5aa9f0"), QColor("#000000")};

enum Mode { Normal, Disabled, Active, Selected };
const char* const kModeWords[] = {"Normal", "Disabled", "Active", "Selected"};

QColor inkFor(const ThemeInk& ink, Mode mode) {
  switch (mode) {
    case Disabled:
      return ink.disabled;
    case Active:
      return ink.active;
    case Selected:
      return ink.selected;
    default:
      return ink.normal;
  }
}

// Everything an icon drawer needs: painter, picture size, ink and On/Off state.
struct Canvas {
  QPainter& p;
  double w, h;
  QColor ink;
  bool on;
};

using Drawer = std::function<void(Canvas&)>;

QPen strokePen(const QColor& colour, double width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void stroke(Canvas& c, const QPainterPath& path, double width = 1.5) {
  c.p.setPen(strokePen(c.ink, width));
  c.p.setBrush(Qt::NoBrush);
  c.p.drawPath(path);
}

void fill(Canvas& c, const QPainterPath& path) {
  c.p.setPen(Qt::NoPen);
  c.p.setBrush(c.ink);
  c.p.drawPath(path);
}

// Erases a region so that an overlaid mark (plus badge, slash) stays readable.
void clear(Canvas& c, const QPainterPath& path) {
  c.p.save();
  c.p.setCompositionMode(QPainter::CompositionMode_Clear);
  c.p.setPen(Qt::NoPen);
  c.p.setBrush(Qt::black);
  c.p.drawPath(path);
  c.p.restore();
}

QPainterPath polygonPath(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QVector<QPointF>(points)));
  path.closeSubpath();
  return path;
}

QPainterPath circlePath(QPointF centre, double radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

QPainterPath linePath(QPointF a, QPointF b) {
  QPainterPath path;
  path.moveTo(a);
  path.lineTo(b);
  return path;
}

void plusBadge(Canvas& c, QPointF centre, double arm) {
  clear(c, circlePath(centre, arm + 1.5));
  QPainterPath plus = linePath(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
  plus.addPath(linePath(centre - QPointF(0, arm), centre + QPointF(0, arm)));
  stroke(c, plus, 2.0);
}

// ---- icon families -------------------------------------------------------------------

QPainterPath surfaceQuad(double x, double y, double w, double h) {
  const double slant = w * 0.28;
  return polygonPath({{x, y + h}, {x + slant, y}, {x + w, y}, {x + w - slant, y + h}});
}

void drawAddSurface(Canvas& c) {
  stroke(c, surfaceQuad(1.5, 2.5, 14.5, 11.0));
  plusBadge(c, {15.0, 15.0}, 3.5);
}

void drawDuplicateSurface(Canvas& c) {
  stroke(c, surfaceQuad(7.0, 2.5, 15.5, 11.0));
  const QPainterPath front = surfaceQuad(1.5, 9.5, 15.5, 11.0);
  clear(c, front);
  stroke(c, front);
}

// A column loudspeaker: a tall cabinet with a row of drivers.
void drawColumn(Canvas& c, QRectF box) {
  QPainterPath cabinet;
  cabinet.addRoundedRect(box, 1.5, 1.5);
  stroke(c, cabinet);
  const int drivers = 4;
  const double step = (box.height() - 3.0) / drivers;
  QPainterPath cones;
  for (int i = 0; i < drivers; ++i) {
    cones.addEllipse(QPointF(box.center().x(), box.top() + 1.5 + step * (i + 0.5)), 1.6, 1.6);
  }
  fill(c, cones);
}

void drawAddSpeaker(Canvas& c) {
  drawColumn(c, QRectF(1.0, 0.75, 8.5, 20.5));
  plusBadge(c, {12.5, 17.0}, 3.0);
}

void drawDuplicateSpeaker(Canvas& c) {
  drawColumn(c, QRectF(8.75, 0.75, 8.5, 18.0));
  const QRectF front(1.0, 5.0, 8.5, 18.25);
  QPainterPath shape;
  shape.addRoundedRect(front.adjusted(-1.0, -1.0, 1.0, 1.0), 2.0, 2.0);
  clear(c, shape);
  drawColumn(c, front);
}

// A hooked arrow turning back to the left; Redo mirrors it.
void drawTurnArrow(Canvas& c, bool mirrored) {
  if (mirrored) {
    c.p.translate(c.w, 0);
    c.p.scale(-1, 1);
  }
  QPainterPath hook;
  hook.moveTo(6.0, 5.5);
  hook.lineTo(11.0, 5.5);
  hook.arcTo(QRectF(6.5, 5.5, 10.0, 10.0), 90.0, -180.0);
  hook.lineTo(5.0, 15.5);
  stroke(c, hook, 1.75);
  fill(c, polygonPath({{1.0, 5.5}, {7.0, 1.0}, {7.0, 10.0}}));
}

void drawUndo(Canvas& c) { drawTurnArrow(c, false); }
void drawRedo(Canvas& c) { drawTurnArrow(c, true); }

void drawRemoveEntity(Canvas& c) {
  QPainterPath can = linePath({1.0, 4.5}, {17.0, 4.5});
  can.addPath(polygonPath({{6.5, 4.5}, {7.0, 1.25}, {11.0, 1.25}, {11.5, 4.5}}));
  can.addPath(polygonPath({{3.0, 7.0}, {15.0, 7.0}, {14.0, 18.75}, {4.0, 18.75}}));
  for (double x : {6.75, 9.0, 11.25}) can.addPath(linePath({x, 9.5}, {x, 16.0}));
  stroke(c, can, 1.5);
}

// Two chain links: joined when On (views linked), pulled apart with a break when Off.
void drawLinkViews(Canvas& c) {
  const double w = c.w;
  if (c.on) {
    QPainterPath links;
    links.addRoundedRect(QRectF(1.0, 1.25, w * 0.55, 7.5), 3.75, 3.75);
    links.addRoundedRect(QRectF(w * 0.45 - 1.0, 1.25, w * 0.55, 7.5), 3.75, 3.75);
    stroke(c, links, 1.5);
    return;
  }
  QPainterPath links;
  links.addRoundedRect(QRectF(1.0, 5.25, w * 0.40, 7.5), 3.75, 3.75);
  links.addRoundedRect(QRectF(w * 0.60 - 1.0, 5.25, w * 0.40, 7.5), 3.75, 3.75);
  const double mid = w / 2.0;
  links.addPath(linePath({mid, 0.75}, {mid, 3.25}));
  links.addPath(linePath({mid - 3.5, 1.25}, {mid - 2.0, 3.25}));
  links.addPath(linePath({mid + 3.5, 1.25}, {mid + 2.0, 3.25}));
  links.addPath(linePath({mid, 14.75}, {mid, 17.25}));
  links.addPath(linePath({mid - 3.5, 16.75}, {mid - 2.0, 14.75}));
  links.addPath(linePath({mid + 3.5, 16.75}, {mid + 2.0, 14.75}));
  stroke(c, links, 1.5);
}

void drawZoomToFit(Canvas& c) {
  const double l = 1.0, t = 1.0, r = c.w - 1.0, b = c.h - 1.0, arm = 5.0;
  QPainterPath corners;
  corners.moveTo(l, t + arm);
  corners.lineTo(l, t);
  corners.lineTo(l + arm, t);
  corners.moveTo(r - arm, t);
  corners.lineTo(r, t);
  corners.lineTo(r, t + arm);
  corners.moveTo(r, b - arm);
  corners.lineTo(r, b);
  corners.lineTo(r - arm, b);
  corners.moveTo(l + arm, b);
  corners.lineTo(l, b);
  corners.lineTo(l, b - arm);
  stroke(c, corners, 1.75);
  QPainterPath inner;
  inner.addRect(QRectF(6.0, 5.5, c.w - 12.0, c.h - 11.0));
  fill(c, inner);
}

// An eyedropper: bulb at the upper right, glass tube down to the tip.
void drawColorPicker(Canvas& c) {
  fill(c, circlePath({18.0, 6.0}, 4.0));
  QPainterPath collar = linePath({12.5, 6.5}, {17.5, 11.5});
  stroke(c, collar, 2.5);
  QPainterPath tube = linePath({15.0, 9.0}, {5.5, 18.5});
  stroke(c, tube, 3.0);
  QPainterPath tip = linePath({5.5, 18.5}, {2.5, 21.5});
  stroke(c, tip, 1.5);
}

// Opaque square when Off; outline over a checkerboard when On (drawn see-through).
void drawTransparentEntity(Canvas& c) {
  const QRectF box(2.0, 2.0, 16.0, 16.0);
  if (!c.on) {
    QPainterPath square;
    square.addRoundedRect(box, 2.0, 2.0);
    fill(c, square);
    return;
  }
  QPainterPath cells;
  const double cell = 4.0;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      if ((row + col) % 2 == 0) cells.addRect(QRectF(box.left() + col * cell, box.top() + row * cell, cell, cell));
    }
  }
  c.p.setOpacity(0.55);
  fill(c, cells);
  c.p.setOpacity(1.0);
  QPainterPath outline;
  outline.addRoundedRect(box, 2.0, 2.0);
  stroke(c, outline, 1.5);
}

QPainterPath eyePath(double w, double cy) {
  QPainterPath eye;
  eye.moveTo(1.0, cy);
  eye.quadTo(w / 2.0, cy - 11.0, w - 1.0, cy);
  eye.quadTo(w / 2.0, cy + 11.0, 1.0, cy);
  return eye;
}

// An open eye when On (shown); the eye struck through when Off (hidden).
void drawVisibleEntity(Canvas& c) {
  const double cy = c.h / 2.0;
  stroke(c, eyePath(c.w, cy), 1.5);
  fill(c, circlePath({c.w / 2.0, cy}, 3.0));
  if (c.on) return;
  const QPainterPath slash = linePath({3.5, c.h - 1.5}, {c.w - 3.5, 1.5});
  QPainterPathStroker halo;
  halo.setWidth(4.5);
  halo.setCapStyle(Qt::RoundCap);
  clear(c, halo.createStroke(slash));
  stroke(c, slash, 1.75);
}

// A loudspeaker with sound waves when Off; with a cross when On (muted).
void drawMuteSpeaker(Canvas& c) {
  const double cy = c.h / 2.0;
  fill(c,
       polygonPath(
           {{1.5, cy - 3.5}, {5.5, cy - 3.5}, {11.0, cy - 8.0}, {11.0, cy + 8.0}, {5.5, cy + 3.5}, {1.5, cy + 3.5}}));
  if (c.on) {
    QPainterPath cross = linePath({14.0, cy - 3.5}, {19.5, cy + 3.5});
    cross.addPath(linePath({14.0, cy + 3.5}, {19.5, cy - 3.5}));
    stroke(c, cross, 1.75);
    return;
  }
  QPainterPath waves;
  for (double radius : {4.5, 8.0}) {
    const QRectF arc(11.0 - radius, cy - radius, 2 * radius, 2 * radius);
    waves.arcMoveTo(arc, 50.0);
    waves.arcTo(arc, 50.0, -100.0);
  }
  stroke(c, waves, 1.5);
}

// A padlock: closed shackle when On (locked), raised open shackle when Off.
void drawLockEntity(Canvas& c) {
  const double bodyTop = c.h - 11.5;
  QPainterPath body;
  body.addRoundedRect(QRectF(1.0, bodyTop, 16.0, 11.0), 2.0, 2.0);
  fill(c, body);
  QPainterPath keyhole = circlePath({9.0, bodyTop + 4.5}, 1.6);
  keyhole.addRect(QRectF(8.4, bodyTop + 4.5, 1.2, 3.5));
  clear(c, keyhole);
  QPainterPath shackle;
  if (c.on) {
    shackle.moveTo(4.5, bodyTop);
    shackle.lineTo(4.5, 6.0);
    shackle.arcTo(QRectF(4.5, 1.5, 9.0, 9.0), 180.0, -180.0);
    shackle.lineTo(13.5, bodyTop);
  } else {
    shackle.moveTo(4.5, bodyTop);
    shackle.lineTo(4.5, 6.0);
    shackle.arcTo(QRectF(4.5, 1.5, 9.0, 9.0), 180.0, -180.0);
    shackle.lineTo(13.5, bodyTop - 3.5);
  }
  stroke(c, shackle, 2.0);
}

void drawHamburger(Canvas& c) {
  QPainterPath bars;
  for (double y : {2.0, 8.0, 14.0}) bars.addPath(linePath({2.0, y}, {c.w - 2.0, y}));
  stroke(c, bars, 2.5);
}

// ---- families, sizes and forms -------------------------------------------------------

struct Form {
  bool on;
  QSize light, dark;  // the two themes may differ by a pixel
};

struct Family {
  const char* stem;
  bool selectedMode;  // the entity-list families also have Selected pictures
  std::vector<Form> forms;
  Drawer draw;
};

std::vector<Family> families() {
  auto same = [](bool on, int w, int h) { return Form{on, QSize(w, h), QSize(w, h)}; };
  return {
      {"AddSurface", false, {same(false, 20, 20)}, drawAddSurface},
      {"DuplicateSurface", false, {same(false, 24, 24)}, drawDuplicateSurface},
      {"AddSpeaker", false, {same(false, 17, 22)}, drawAddSpeaker},
      {"DuplicateSpeaker", false, {same(false, 19, 24)}, drawDuplicateSpeaker},
      {"Undo", false, {same(false, 19, 18)}, drawUndo},
      {"Redo", false, {same(false, 20, 18)}, drawRedo},
      {"RemoveEntity", false, {same(false, 18, 20)}, drawRemoveEntity},
      {"LinkViews",
       false,
       {Form{false, QSize(23, 18), QSize(22, 18)}, Form{true, QSize(23, 10), QSize(22, 10)}},
       drawLinkViews},
      {"ZoomToFit", false, {same(false, 20, 18)}, drawZoomToFit},
      {"ColorPicker", true, {same(false, 24, 24)}, drawColorPicker},
      {"TransparentEntity", true, {same(false, 20, 20), same(true, 20, 20)}, drawTransparentEntity},
      {"VisibleEntity", true, {same(false, 21, 18), same(true, 21, 15)}, drawVisibleEntity},
      {"MuteSpeaker", true, {same(false, 21, 21), same(true, 21, 21)}, drawMuteSpeaker},
      {"LockEntity", true, {Form{false, QSize(18, 22), QSize(18, 23)}, same(true, 18, 21)}, drawLockEntity},
      {"Hamburger", false, {same(false, 24, 16)}, drawHamburger},
  };
}

// Straight-alpha pixels of a painted (premultiplied) picture: each colour channel is the
// exact quotient c * 255 / alpha, halves rounded up. Qt's own conversion divides with an
// approximate reciprocal whose rounding of such halves differs between processor models,
// so a file saved from a premultiplied image would carry the drawing machine's rounding.
QImage straight(const QImage& painted) {
  const QImage source = painted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(source.size(), QImage::Format_ARGB32);
  for (int y = 0; y < source.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const uint alpha = uint(qAlpha(in[x]));
      const auto channel = [alpha](int c) { return int(std::min(255u, (uint(c) * 255u + alpha / 2) / alpha)); };
      if (alpha == 0) {
        line[x] = 0;
      } else if (alpha == 255) {
        line[x] = in[x];
      } else {
        line[x] = qRgba(channel(qRed(in[x])), channel(qGreen(in[x])), channel(qBlue(in[x])), int(alpha));
      }
    }
  }
  return out;
}

bool save(const QImage& image, const QString& path, const char* format = "png") {
  QImageWriter writer(path, format);
  if (!writer.write(straight(image))) {
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
  }
  return true;
}

QImage blank(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

bool drawPicture(const QString& path, QSize size, QColor ink, bool on, const Drawer& draw) {
  QImage image = blank(size);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Canvas canvas{painter, double(size.width()), double(size.height()), ink, on};
    draw(canvas);
  }
  return save(image, path);
}

bool writeIcons(const QDir& icons) {
  bool ok = true;
  for (const Family& family : families()) {
    const int modes = family.selectedMode ? 4 : 3;
    for (const ThemeInk* ink : {&kLight, &kDark}) {
      for (int mode = 0; mode < modes; ++mode) {
        for (const Form& form : family.forms) {
          const QString name =
              QString("%1_%2_%3_%4.png").arg(family.stem, ink->word, kModeWords[mode], form.on ? "On" : "Off");
          const QSize size = ink == &kLight ? form.light : form.dark;
          ok &= drawPicture(icons.filePath(name), size, inkFor(*ink, Mode(mode)), form.on, family.draw);
        }
      }
    }
  }
  return ok;
}

// ---- start-page tiles -----------------------------------------------------------------

void drawFolder(Canvas& c) {
  QPainterPath folder;
  folder.moveTo(1.0, 24.5);
  folder.lineTo(1.0, 2.0);
  folder.lineTo(10.5, 2.0);
  folder.lineTo(13.5, 5.5);
  folder.lineTo(31.0, 5.5);
  folder.lineTo(31.0, 24.5);
  folder.closeSubpath();
  folder.addPath(linePath({1.0, 9.5}, {31.0, 9.5}));
  stroke(c, folder, 1.75);
}

void drawDocument(Canvas& c) {
  QPainterPath page;
  page.moveTo(1.0, 1.0);
  page.lineTo(17.5, 1.0);
  page.lineTo(25.0, 8.5);
  page.lineTo(25.0, 31.0);
  page.lineTo(1.0, 31.0);
  page.closeSubpath();
  page.moveTo(17.5, 1.0);
  page.lineTo(17.5, 8.5);
  page.lineTo(25.0, 8.5);
  for (double y : {14.0, 19.0, 24.0}) page.addPath(linePath({5.5, y}, {20.5, y}));
  stroke(c, page, 1.75);
}

// The start page's tiles: text colour when idle ("Active"), hover text colour when hovered.
bool writeButtons(const QDir& buttons) {
  struct Tile {
    const char* stem;
    QSize size;
    Drawer draw;
  };
  const Tile tiles[] = {{"OpenFile", QSize(32, 26), drawFolder}, {"RecentFile", QSize(26, 32), drawDocument}};
  struct Look {
    const char* theme;
    const char* state;
    QColor ink;
  };
  const Look looks[] = {{"Light", "Active", QColor("#575757")},
                        {"Light", "Hover", QColor("#f8f8f8")},
                        {"Dark", "Active", QColor("#aaaaaa")},
                        {"Dark", "Hover", QColor("#777777")}};
  bool ok = true;
  for (const Tile& tile : tiles) {
    for (const Look& look : looks) {
      const QString name = QString("%1_%2_%3_On.png").arg(tile.stem, look.theme, look.state);
      ok &= drawPicture(buttons.filePath(name), tile.size, look.ink, true, tile.draw);
    }
  }
  return ok;
}

// ---- cursors ----------------------------------------------------------------------------

// Black shape with a white rim, readable on the light and the dark views.
void cursorShape(QPainter& p, const QPainterPath& shape) {
  p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPath(shape);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(shape);
}

QPainterPath doubleArrow() {
  // Vertical, centred on the origin, 26 pixels tip to tip.
  return polygonPath(
      {{0, -13}, {7, -6}, {2.5, -6}, {2.5, 6}, {7, 6}, {0, 13}, {-7, 6}, {-2.5, 6}, {-2.5, -6}, {-7, -6}});
}

bool writeResizeCursor(const QString& path, double angle, double scale) {
  QImage image = blank(QSize(32, 32));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16, 16);
    p.rotate(angle);
    p.scale(scale, scale);
    cursorShape(p, doubleArrow());
  }
  return save(image, path);
}

QPainterPath arrowHead(QPointF tip, double directionDegrees, double length, double halfWidth) {
  const double a = qDegreesToRadians(directionDegrees);
  const QPointF forward(std::cos(a), std::sin(a));
  const QPointF side(-forward.y(), forward.x());
  const QPointF base = tip - forward * length;
  return polygonPath({tip, base + side * halfWidth, base - side * halfWidth});
}

// A curved double arrow over the top of a circle.
bool writeRotateCursor(const QString& path) {
  QImage image = blank(QSize(32, 36));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(16, 18);
    const double radius = 10.0;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const double from = 200.0, sweep = -220.0;  // Qt arc angles: counter-clockwise, y up
    QPainterPath arc;
    arc.arcMoveTo(circle, from);
    arc.arcTo(circle, from, sweep);
    QPainterPathStroker body;
    body.setWidth(3.5);
    QPainterPath shape = body.createStroke(arc);
    auto pointAt = [&](double degrees) {
      const double a = qDegreesToRadians(degrees);
      return QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
    };
    // Along the arc the angle decreases, so on screen (y down) the motion at angle t is
    // (sin t, cos t); the start's head points against it, the end's head along it.
    auto heading = [](double degrees, double sign) {
      const double a = qDegreesToRadians(degrees);
      return qRadiansToDegrees(std::atan2(sign * std::cos(a), sign * std::sin(a)));
    };
    auto head = [&](double degrees, double sign) {
      const double direction = heading(degrees, sign);
      const double d = qDegreesToRadians(direction);
      const QPointF tip = pointAt(degrees) + QPointF(std::cos(d), std::sin(d)) * 4.5;
      return arrowHead(tip, direction, 8.0, 5.5);
    };
    shape.addPath(head(from, -1.0));
    shape.addPath(head(from + sweep, 1.0));
    shape.setFillRule(Qt::WindingFill);
    cursorShape(p, shape.simplified());
  }
  return save(image, path);
}

bool writeLockCursor(const QString& path) {
  QImage image = blank(QSize(16, 20));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(2.0, 9.0, 12.0, 9.5), 1.5, 1.5);
    QPainterPath shackle;
    shackle.moveTo(4.75, 9.5);
    shackle.lineTo(4.75, 6.0);
    shackle.arcTo(QRectF(4.75, 2.25, 6.5, 7.0), 180.0, -180.0);
    shackle.lineTo(11.25, 9.5);
    QPainterPathStroker stroker;
    stroker.setWidth(2.0);
    shape.addPath(stroker.createStroke(shackle));
    shape.setFillRule(Qt::WindingFill);
    cursorShape(p, shape.simplified());
  }
  return save(image, path);
}

bool writeCursors(const QDir& cursors, const QDir& icons) {
  bool ok = writeResizeCursor(cursors.filePath("size_ver_mac.png"), 0.0, 1.0);
  ok &= writeResizeCursor(cursors.filePath("size_hor_mac.png"), 90.0, 1.0);
  ok &= writeResizeCursor(cursors.filePath("size_bdiag_mac.png"), 45.0, 0.95);
  ok &= writeResizeCursor(cursors.filePath("size_fdiag_mac.png"), -45.0, 0.95);
  ok &= writeRotateCursor(cursors.filePath("rotate_mac.png"));
  ok &= writeLockCursor(icons.filePath("lock_cursor_mac.png"));
  return ok;
}

// ---- style-sheet pictures ---------------------------------------------------------------

// The splitter grip: transparent, two opaque lines of #777777, transparent.
QImage grip(bool upright) {
  QImage image = blank(upright ? QSize(4, 32) : QSize(32, 4));
  for (int along = 0; along < 32; ++along) {
    for (int across : {1, 2}) {
      image.setPixelColor(upright ? across : along, upright ? along : across, QColor("#777777"));
    }
  }
  return image;
}

bool writeStylePictures(const QDir& icons) {
  bool ok = save(grip(false), icons.filePath("splitter_vert_light.png"));
  ok &= save(grip(false), icons.filePath("splitter_vert_dark.png"));
  ok &= save(grip(true), icons.filePath("splitter_horiz_light.png"));
  ok &= save(grip(true), icons.filePath("splitter_horiz_dark.png"));
  ok &= drawPicture(icons.filePath("ComboBox_DropDown_Arrow.png"), QSize(7, 5), QColor("#808080"), false,
                    [](Canvas& c) {
                      fill(c, polygonPath({{0.0, 0.5}, {7.0, 0.5}, {3.5, 4.75}}));
                    });
  return ok;
}

// ---- application icon and splash ---------------------------------------------------------

// The product mark: a column loudspeaker sending a fan-shaped beam, on a rounded tile.
void drawMark(QPainter& p, double size) {
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size / 256.0;
  p.scale(s, s);
  QLinearGradient ground(0, 0, 0, 256);
  ground.setColorAt(0, QColor("#2b3440"));
  ground.setColorAt(1, QColor("#10151b"));
  p.setPen(Qt::NoPen);
  p.setBrush(ground);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
  // Beam: three arcs fanning out to the right, warm to cool like an SPL map.
  const QColor beams[] = {QColor("#f2a33a"), QColor("#e5d14a"), QColor("#57c3a4")};
  for (int i = 0; i < 3; ++i) {
    const double r = 70 + 38 * i;
    const QRectF arc(92 - r, 128 - r, 2 * r, 2 * r);
    p.setPen(QPen(beams[i], 13, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(arc, int(-24 * 16), int(48 * 16));
  }
  // The column with its drivers.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#f3f3f3"));
  p.drawRoundedRect(QRectF(58, 40, 42, 176), 9, 9);
  p.setBrush(QColor("#2b3440"));
  for (int i = 0; i < 6; ++i) p.drawEllipse(QPointF(79, 58 + i * 28), 9, 9);
}

bool writeApplicationIcons(const QDir& icons) {
  QImage large = blank(QSize(256, 256));
  {
    QPainter p(&large);
    drawMark(p, 256);
  }
  QImage small = blank(QSize(64, 64));
  {
    QPainter p(&small);
    drawMark(p, 64);
  }
  return save(large, icons.filePath("Kestova.png")) && save(small, icons.filePath("Kestova.ico"), "ico");
}

bool writeSplash(const QDir& graphics, const QString& boldFontPath) {
  QImage image(QSize(640, 360), QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient ground(0, 0, 640, 360);
  ground.setColorAt(0, QColor("#1d242d"));
  ground.setColorAt(1, QColor("#0b0e12"));
  p.fillRect(image.rect(), ground);
  // A coverage-map glow behind the mark.
  QRadialGradient glow(QPointF(170, 180), 220);
  glow.setColorAt(0, QColor(242, 163, 58, 70));
  glow.setColorAt(0.5, QColor(87, 195, 164, 35));
  glow.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(image.rect(), glow);
  p.save();
  p.translate(40, 80);
  drawMark(p, 200);
  p.restore();

  const int id = QFontDatabase::addApplicationFont(boldFontPath);
  const QStringList family = QFontDatabase::applicationFontFamilies(id);
  if (family.isEmpty()) {
    std::fprintf(stderr, "cannot load %s\n", qPrintable(boldFontPath));
    return false;
  }
  QFont title(family.first());
  title.setPixelSize(54);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 6);
  p.setFont(title);
  p.setPen(QColor("#f3f3f3"));
  p.drawText(QPointF(272, 178), "KESTOVA");
  QFont line(family.first());
  line.setPixelSize(15);
  line.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  p.setFont(line);
  p.setPen(QColor("#aaaaaa"));
  p.drawText(QPointF(276, 212), "Steerable column system design");
  p.setPen(QColor("#575757"));
  p.drawText(QPointF(276, 330), "Vorn");
  p.end();
  return save(image, graphics.filePath("splash.png"));
}

// ---- resource file --------------------------------------------------------------------

// Lists every picture, font and document below the folder, sorted, under the "/Resources"
// prefix, so ":/Resources/Icons/X.png" is the file Icons/X.png here.
bool writeResourceFile(const QDir& root) {
  QStringList files;
  QDirIterator it(root.path(), {"*.png", "*.ico", "*.otf", "*.pdf"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << root.relativeFilePath(it.next());
  files.sort();
  QFile qrc(root.filePath("kestova.qrc"));
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
  QTextStream out(&qrc);
  out << "<!DOCTYPE RCC>\n<!-- Written by tools/ResourceArt; do not edit. -->\n<RCC version=\"1.0\">\n"
      << "  <qresource prefix=\"/Resources\">\n";
  for (const QString& file : files) out << "    <file>" << file << "</file>\n";
  out << "  </qresource>\n</RCC>\n";
  return true;
}

// ---- contact sheet ----------------------------------------------------------------------

// One row per picture family and theme, each picture at 3x on its theme's background,
// so the whole set can be checked by eye.
bool writeContactSheet(const QDir& root, const QString& target) {
  const int zoom = 3, cell = 36 * zoom + 8;
  struct Row {
    QString label;
    QStringList files;
    QColor ground;
  };
  std::vector<Row> rows;
  for (const Family& family : families()) {
    for (const ThemeInk* ink : {&kLight, &kDark}) {
      const QString prefix = QString("%1_%2_").arg(family.stem, ink->word);
      QStringList files = QDir(root.filePath("Icons")).entryList({prefix + "*.png"}, QDir::Files, QDir::Name);
      for (QString& file : files) file = "Icons/" + file;
      rows.push_back({prefix, files, ink == &kLight ? QColor("#f8f8f8") : QColor("#141414")});
    }
  }
  for (const char* theme : {"Light", "Dark"}) {
    QStringList files =
        QDir(root.filePath("Buttons")).entryList({QString("*_%1_*.png").arg(theme)}, QDir::Files, QDir::Name);
    for (QString& file : files) file = "Buttons/" + file;
    rows.push_back(
        {QString("Buttons ") + theme, files, QString(theme) == "Light" ? QColor("#f8f8f8") : QColor("#242424")});
  }
  QStringList cursors = QDir(root.filePath("Cursors")).entryList({"*.png"}, QDir::Files, QDir::Name);
  for (QString& file : cursors) file = "Cursors/" + file;
  cursors << "Icons/lock_cursor_mac.png"
          << "Icons/splitter_vert_light.png"
          << "Icons/splitter_horiz_light.png"
          << "Icons/ComboBox_DropDown_Arrow.png";
  rows.push_back({"Cursors, grips", cursors, QColor("#8a9098")});
  int columns = 0;
  for (const Row& row : rows) columns = std::max(columns, int(row.files.size()));
  const int labelWidth = 190;
  QImage sheet(QSize(labelWidth + columns * cell, int(rows.size()) * cell), QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor("#707070"));
  QPainter p(&sheet);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);
  for (size_t r = 0; r < rows.size(); ++r) {
    const int y = int(r) * cell;
    p.fillRect(QRect(0, y, sheet.width(), cell - 2), rows[r].ground);
    p.setPen(rows[r].ground.lightness() > 128 ? Qt::black : Qt::white);
    p.drawText(QRect(4, y, labelWidth - 8, cell - 2), Qt::AlignVCenter | Qt::TextWordWrap, rows[r].label);
    for (int c = 0; c < rows[r].files.size(); ++c) {
      const QImage picture(root.filePath(rows[r].files[c]));
      const QImage big = picture.scaled(picture.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      const int x = labelWidth + c * cell;
      if (rows[r].files[c].contains("_Selected_")) {
        // Selected pictures sit on the selected row colour of their theme.
        p.fillRect(QRect(x + 2, y + 2, cell - 4, cell - 6),
                   rows[r].ground.lightness() > 128 ? QColor("#575757") : QColor("#aaaaaa"));
      }
      p.drawImage(QPoint(x + (cell - big.width()) / 2, y + (cell - 2 - big.height()) / 2), big);
    }
  }
  p.end();
  return save(sheet, target);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 4 && QString(argv[1]) == "--sheet") {
    return writeContactSheet(QDir(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <repository>/Resources | --sheet <repository>/Resources <sheet.png>\n", argv[0]);
    return 2;
  }
  const QDir root(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  for (const char* sub : {"Icons", "Buttons", "Cursors", "Graphics", "Fonts", "Licenses"}) root.mkpath(sub);
  const QDir icons(root.filePath("Icons"));
  bool ok = writeIcons(icons);
  ok &= writeButtons(QDir(root.filePath("Buttons")));
  ok &= writeCursors(QDir(root.filePath("Cursors")), icons);
  ok &= writeStylePictures(icons);
  ok &= writeApplicationIcons(icons);
  ok &= writeSplash(QDir(root.filePath("Graphics")), root.filePath("Fonts/Gotham-Bold.otf"));
  ok &= writeResourceFile(root);
  return ok ? 0 : 1;
}
