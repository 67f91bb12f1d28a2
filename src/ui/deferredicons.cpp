#include "ui/deferredicons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <optional>
#include <utility>

namespace sorvo::ui {

namespace {

// Stands for one standard icon of a style and asks the style for it at the first use.
class DeferredIconEngine final : public QIconEngine {
 public:
  DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which,
                     std::optional<QStyleOption> option, const QWidget* widget)
      // QPointer holds non-const objects only; neither is changed through it.
      : style_(const_cast<QStyle*>(style)),
        which_(which),
        option_(std::move(option)),
        widget_(const_cast<QWidget*>(widget)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  // `size` is in device pixels here; the icon is asked for the same pixels at this ratio.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    if (scale <= 0) scale = 1.0;
    const QSize logical((QSizeF(size) / scale).toSize());
    return Icon().pixmap(logical, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QString key() const override { return QStringLiteral("sorvo-deferred-standard-icon"); }
  QIconEngine* clone() const override {
    auto* copy = new DeferredIconEngine(style_.data(), which_, option_, widget_.data());
    copy->icon_ = icon_;
    copy->read_ = read_;
    return copy;
  }

 private:
  const QIcon& Icon() {
    if (!read_) {
      read_ = true;
      // The style that made the icon may have been replaced since; the current one stands in.
      const QStyle* style = style_ ? style_.data() : QApplication::style();
      if (style != nullptr) {
        icon_ = style->standardIcon(which_, option_ ? &*option_ : nullptr, widget_);
      }
    }
    return icon_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  std::optional<QStyleOption> option_;
  QPointer<QWidget> widget_;
  QIcon icon_;
  bool read_ = false;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
  // A plain option (direction, palette, state) is kept as a copy; one of a derived kind carries
  // more than a copy of its base would, so the icon it asks for is read at once.
  if (baseStyle() == nullptr || (option != nullptr && option->type != QStyleOption::SO_Default)) {
    return QProxyStyle::standardIcon(standardIcon, option, widget);
  }
  std::optional<QStyleOption> kept;
  if (option != nullptr) {
    kept = *option;
    // The object the option was made for may be gone by the time the icon is drawn.
    kept->styleObject = nullptr;
  }
  return QIcon(new DeferredIconEngine(baseStyle(), standardIcon, std::move(kept), widget));
}

void UseDeferredStandardIcons() {
  // The style the application chose (its platform's, or one the user named) stays the base.
  QStyle* current = QApplication::style();
  const QString key = current != nullptr ? current->name() : QString();
  QApplication::setStyle(new DeferredIconStyle(key));
}

}  // namespace sorvo::ui
