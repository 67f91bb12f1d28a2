/*
 * Turns a stored window rectangle into one that fits a present screen, then applies it to a
 * widget. Both entry points gather the available areas afresh and pass them through
 * FitOntoScreens, which picks a screen, then fixes the size, then the place, since the place
 * depends on the final size.
 */
#include "ui/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>

namespace sorvo::ui {
namespace {

// Stored numbers may be anything an int holds; their sums are taken in 64 bits.
std::int64_t Overlap(std::int64_t from, std::int64_t length, std::int64_t areaFrom,
                     std::int64_t areaLength) {
  const std::int64_t start = std::max(from, areaFrom);
  const std::int64_t end = std::min(from + length, areaFrom + areaLength);
  return std::max<std::int64_t>(0, end - start);
}

int FitLength(int wanted, int minimum, int maximum, int available) {
  // The minimum is applied last and so wins over the screen: wanted 5000 on 1920 gives 1920, but a
  // minimum of 2000 gives 2000.
  return std::max(minimum, std::min({wanted, maximum, available}));
}

int FitStart(int wanted, int length, int areaStart, int areaLength) {
  // The last start that keeps the far end inside: length 400 on an area from 0 to 1920 gives 1520.
  // A window longer than the area starts at areaStart, and the inner max keeps clamp's bounds in
  // order.
  const std::int64_t last = std::int64_t{areaStart} + areaLength - length;
  return static_cast<int>(
      std::clamp<std::int64_t>(wanted, areaStart, std::max<std::int64_t>(areaStart, last)));
}

}  // namespace

QRect FitOntoScreens(QPoint place, QSize size, QSize minimum, QSize maximum,
                     const QList<QRect>& screens) {
  // With no screen the stored values come back unchanged, without the minimum or maximum applied.
  if (screens.isEmpty()) return QRect(place, size);
  const QRect* best = &screens.front();
  std::int64_t bestArea = 0;
  for (const QRect& screen : screens) {
    // Neither factor exceeds the screen's own side, so the product fits 64 bits whatever was
    // stored; a negative size counts as zero.
    const std::int64_t area =
        Overlap(place.x(), std::max(0, size.width()), screen.x(), screen.width()) *
        Overlap(place.y(), std::max(0, size.height()), screen.y(), screen.height());
    // Strictly greater, so on a tie the earlier screen stays.
    if (area > bestArea) {
      best = &screen;
      bestArea = area;
    }
  }
  const QRect& screen = *best;
  const int width = FitLength(size.width(), minimum.width(), maximum.width(), screen.width());
  const int height = FitLength(size.height(), minimum.height(), maximum.height(), screen.height());
  return QRect(FitStart(place.x(), width, screen.x(), screen.width()),
               FitStart(place.y(), height, screen.y(), screen.height()), width, height);
}

namespace {

QList<QRect> AvailableScreenAreas() {
  QList<QRect> screens;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    screens.push_back(primary->availableGeometry());
  }
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != QGuiApplication::primaryScreen()) screens.push_back(screen->availableGeometry());
  }
  return screens;
}

}  // namespace

void PlaceOnScreens(QWidget& window, QPoint place, QSize size) {
  const QList<QRect> screens = AvailableScreenAreas();
  const QRect fitted =
      FitOntoScreens(place, size, window.minimumSize(), window.maximumSize(), screens);
  window.move(fitted.topLeft());
  window.resize(fitted.size());
}

void MoveOntoScreens(QWidget& window, QPoint place) {
  // This size only serves to fit the place; the window is not resized.
  const QSize size = window.sizeHint().expandedTo(window.minimumSize());
  const QRect fitted = FitOntoScreens(place, size, window.minimumSize(), window.maximumSize(),
                                      AvailableScreenAreas());
  window.move(fitted.topLeft());
}

}  // namespace sorvo::ui
