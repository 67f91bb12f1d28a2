#include "ui/pictures.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

// Resources of a static library must be registered explicitly, at global scope.
static void InitPictureResources() {
  Q_INIT_RESOURCE(pictures);
}

namespace sorvo::ui {

namespace {

enum Variant { kNormal, kHot, kDisabled };

// The dark blue that draws most pictures, on white where they have a face: fine on a light
// window, hardly seen on a dark one.
constexpr QRgb kInk = 0x24467a;
constexpr QRgb kPaper = 0xffffff;

// What the ink and its paper are drawn in under a palette: their own colours on a light palette;
// where the palette is dark (a dark desktop theme) the ink takes the palette's button text and
// the paper its buttons' colour, so that the picture stands out as the buttons' text does.
struct Tint {
  QRgb ink = kInk;
  QRgb paper = kPaper;
  // A disabled picture's ink on a dark palette: the palette's disabled text, as dim as that.
  QRgb disabledInk = kInk;
};

Tint TintFor(const QPalette& palette) {
  const QColor text = palette.color(QPalette::Active, QPalette::ButtonText);
  const QColor button = palette.color(QPalette::Active, QPalette::Button);
  if (button.lightness() >= text.lightness()) return {};
  const QColor disabled = palette.color(QPalette::Disabled, QPalette::ButtonText);
  return {text.rgb() & RGB_MASK, button.rgb() & RGB_MASK, disabled.rgb() & RGB_MASK};
}

// Hot pictures are the normal ones in livelier colours; disabled ones are grey.
QColor Recolour(const QColor& colour, Variant variant) {
  if (variant == kNormal) return colour;
  if (variant == kHot) {
    const float value = std::min(1.0f, colour.valueF() * 1.45f + 0.08f);
    const float saturation = std::min(1.0f, colour.hsvSaturationF() * 1.1f);
    return QColor::fromHsvF(colour.hsvHueF(), saturation, value);
  }
  const int grey = qGray(colour.rgb());
  const int mixed = (grey + 0xA0) / 2;
  return QColor(mixed, mixed, mixed);
}

QByteArray VariantOf(const QByteArray& svg, Variant variant, Tint tint) {
  const bool tinted = tint.ink != kInk;
  if (variant == kNormal && !tinted) return svg;
  static const QRegularExpression hex(QStringLiteral("#[0-9a-fA-F]{6}"));
  QString text = QString::fromUtf8(svg);
  // Only a picture drawn in the ink has its paper changed: white on another colour stays white.
  const bool inked = tinted && text.contains(QColor(kInk).name(), Qt::CaseInsensitive);
  QString out;
  qsizetype last = 0;
  for (auto it = hex.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    out += QStringView(text).mid(last, match.capturedStart() - last);
    QColor colour(match.captured());
    if (inked && (colour.rgb() & RGB_MASK) == kInk) {
      // Grey already, and dimmed as the palette dims text: not lightened or greyed again.
      if (variant == kDisabled) {
        out += QColor(tint.disabledInk).name();
        last = match.capturedEnd();
        continue;
      }
      colour = QColor(tint.ink);
    }
    if (inked && (colour.rgb() & RGB_MASK) == kPaper) colour = QColor(tint.paper);
    out += Recolour(colour, variant).name();
    last = match.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out.toUtf8();
}

// One picture: its SVG text, parsed once per variant when first drawn.
class Picture {
 public:
  Picture(QString name, bool hasHot) : name_(std::move(name)), hasHot_(hasHot) {}

  QPixmap Draw(const QSize& size, QIcon::Mode mode) {
    Variant variant = kNormal;
    if (mode == QIcon::Disabled) variant = kDisabled;
    if ((mode == QIcon::Active || mode == QIcon::Selected) && hasHot_) variant = kHot;
    // The palette of the moment: a change of the desktop's theme draws the pictures anew.
    const Tint tint = TintFor(QGuiApplication::palette());
    const QString key = QStringLiteral("sorvo-picture:%1:%2:%3:%4:%5:%6x%7")
                            .arg(name_)
                            .arg(variant)
                            .arg(tint.ink, 6, 16, QLatin1Char('0'))
                            .arg(tint.paper, 6, 16, QLatin1Char('0'))
                            .arg(tint.disabledInk, 6, 16, QLatin1Char('0'))
                            .arg(size.width())
                            .arg(size.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = QPixmap(size);
    pixmap.fill(Qt::transparent);
    if (QSvgRenderer* renderer = Renderer(variant, tint)) {
      QPainter painter(&pixmap);
      renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
  }

  void Paint(QPainter* painter, const QRect& rect, QIcon::Mode mode) {
    // The rectangle is in logical pixels: 16 by 16 at ratio 2 is rendered as 32 by 32, and the
    // ratio set below makes it cover 16 by 16 again. Setting it detaches this copy, so the cached
    // pixmap keeps ratio 1.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    QPixmap pixmap = Draw(rect.size() * ratio, mode);
    pixmap.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), pixmap);
  }

 private:
  QSvgRenderer* Renderer(Variant variant, Tint tint) {
    auto& renderer = renderers_[{variant, tint.ink, tint.paper, tint.disabledInk}];
    if (!renderer) {
      static const bool registered = [] {
        InitPictureResources();
        return true;
      }();
      (void)registered;
      QFile file(QStringLiteral(":/pictures/%1.svg").arg(name_));
      if (!file.open(QIODevice::ReadOnly)) return nullptr;
      renderer = std::make_unique<QSvgRenderer>(VariantOf(file.readAll(), variant, tint));
    }
    return renderer->isValid() ? renderer.get() : nullptr;
  }

  QString name_;
  bool hasHot_;
  // One per variant and tint met, parsed when first drawn.
  std::map<std::tuple<Variant, QRgb, QRgb, QRgb>, std::unique_ptr<QSvgRenderer>> renderers_;
};

class PictureEngine : public QIconEngine {
 public:
  // Holds only a reference, so the Picture must outlive every icon made from it; the static tables
  // see to that.
  explicit PictureEngine(Picture& picture) : picture_(picture) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    picture_.Paint(painter, rect, mode);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    return picture_.Draw(size, mode);
  }
  QIconEngine* clone() const override { return new PictureEngine(picture_); }
  QString key() const override { return QStringLiteral("sorvo-picture"); }

 private:
  Picture& picture_;
};

template <std::size_t N>
QIcon IconFrom(std::array<Picture, N>& pictures, int index) {
  // The icon takes ownership of the engine. An index outside the table makes at() throw.
  return QIcon(new PictureEngine(pictures.at(static_cast<std::size_t>(index))));
}

}  // namespace

// The enum value is the index into the table, so the rows must keep the order of PlayerPictureId;
// the other two tables follow their enums in the same way.
QIcon PlayerPicture(PlayerPictureId picture) {
  // The help picture has no hot variant.
  static std::array<Picture, kPlayerPictureCount> pictures = {{
      {QStringLiteral("previous"), true},
      {QStringLiteral("play"), true},
      {QStringLiteral("pause"), true},
      {QStringLiteral("stop"), true},
      {QStringLiteral("next"), true},
      {QStringLiteral("shuffle"), true},
      {QStringLiteral("repeat"), true},
      {QStringLiteral("intro"), true},
      {QStringLiteral("eject"), true},
      {QStringLiteral("volume"), true},
      {QStringLiteral("playlist"), true},
      {QStringLiteral("help"), false},
  }};
  return IconFrom(pictures, static_cast<int>(picture));
}

QIcon PlayListPicture(PlayListPictureId picture) {
  static std::array<Picture, kPlayListPictureCount> pictures = {{
      {QStringLiteral("up"), true},
      {QStringLiteral("down"), true},
      {QStringLiteral("delete"), true},
      {QStringLiteral("restore"), true},
      {QStringLiteral("help"), true},
  }};
  return IconFrom(pictures, static_cast<int>(picture));
}

QIcon DialogPicture(DialogPictureId picture) {
  // A dialog's buttons do not light up under the mouse.
  static std::array<Picture, kDialogPictureCount> pictures = {{
      {QStringLiteral("erase"), false},
      {QStringLiteral("help"), false},
      {QStringLiteral("ok"), false},
      {QStringLiteral("cancel"), false},
  }};
  return IconFrom(pictures, static_cast<int>(picture));
}

QIcon ProgramPicture() {
  static Picture picture(QStringLiteral("program"), false);
  return QIcon(new PictureEngine(picture));
}

}  // namespace sorvo::ui
