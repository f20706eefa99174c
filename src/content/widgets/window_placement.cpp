/*
 * Positions a window centred over its owner's window and kept inside the owner's screen. It steps
 * the window diagonally past other visible windows of the same class that already sit at the
 * chosen corner.
 */
#include "content/widgets/window_placement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace chat {

namespace {

// The corner that keeps a window of `size` inside `available` as far as it fits.
QPoint keptInside(QPoint corner, QSize size, QRect available) {
    // The largest left edge that still fits: with x from 0 to 1919 and width 400 it is 1520. When
    // the window is wider than the screen, max pins it to the left edge.
    const int right = std::max(available.left(), available.right() + 1 - size.width());
    const int bottom = std::max(available.top(), available.bottom() + 1 - size.height());
    return {std::clamp(corner.x(), available.left(), right),
            std::clamp(corner.y(), available.top(), bottom)};
}

}  // namespace

QPoint placementOver(QRect owner, QSize size, QRect available, const std::vector<QPoint>& taken) {
    QRect placed(QPoint(), size);
    placed.moveCenter(owner.center());
    const QPoint centred = keptInside(placed.topLeft(), size, available);
    // Every taken corner can push the window on by one step at most.
    for (size_t step = 0; step <= taken.size(); ++step) {
        const int offset = static_cast<int>(step) * kCascadeStep;
        const QPoint corner =
            keptInside(placed.topLeft() + QPoint(offset, offset), size, available);
        if (std::find(taken.begin(), taken.end(), corner) == taken.end()) {
            return corner;
        }
    }
    return centred;
}

void placeOverOwner(QWidget& window, const QWidget* owner) {
    const QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
    // Without a visible owner window the window keeps its current position.
    if (ownerWindow == nullptr || !ownerWindow->isVisible()) {
        return;
    }
    std::vector<QPoint> taken;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        // Matching meta-objects means the exact same class, so only windows of one kind cascade
        // against each other.
        if (other != &window && other->isVisible() && other->metaObject() == window.metaObject()) {
            taken.push_back(other->pos());
        }
    }
    const QRect available = ownerWindow->screen()->availableGeometry();
    window.move(placementOver(ownerWindow->frameGeometry(), window.frameGeometry().size(),
                              available, taken));
}

}  // namespace chat
