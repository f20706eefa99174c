#pragma once
// Where the program's own windows open: over the window they belong to rather than wherever the
// window system puts a new window (the top-left corner of the screen on some), and a step down and
// to the right of a window of the same kind that already sits there, so that two of them never
// hide each other exactly.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace chat {

// The height of a caption bar: the step between windows that would open on the same spot.
inline constexpr int kCascadeStep = 25;

// The top-left corner for a window of `size`: centred over `owner`, moved on by kCascadeStep to the
// right and down while a window of `taken` has its corner there, and kept inside `available`.
QPoint placementOver(QRect owner, QSize size, QRect available, const std::vector<QPoint>& taken);

// Moves the top-level `window` over the top-level window of `owner`, on the available area of the
// owner's screen, away from the shown windows of the same class. Without an owner that is shown,
// the window system places it.
void placeOverOwner(QWidget& window, const QWidget* owner);

}  // namespace chat
