/*
 * Draws the main window's tab strip by hand and finds each tab's room through the room id stored
 * as its tab data. The paint pass draws the frame, text colour and close box of each tab. The
 * mouse handlers use the same close-box rectangle to show the pointing hand and to turn a left
 * click on a box into closeRequested. The flash map holds one phase per flashing room, and
 * textColour flips that phase each time the tab is painted.
 */
#include "ui/main_window/my_tab_ctrl.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

namespace chat {

MyTabCtrl::MyTabCtrl(QWidget* parent) : QTabBar(parent) {
    setMouseTracking(true);
    // Tabs keep the widths from tabSizeHint, and paintEvent draws everything, so Qt's base line is
    // not drawn.
    setUsesScrollButtons(false);
    setExpanding(false);
    setDrawBase(false);
}

int MyTabCtrl::addRoomTab(int32_t roomId, const QString& text) {
    const int index = addTab(text);
    setTabData(index, roomId);
    return index;
}

int MyTabCtrl::indexOfRoom(int32_t roomId) const {
    for (int i = 0; i < count(); ++i) {
        if (roomAt(i) == roomId) {
            return i;
        }
    }
    return -1;
}

int32_t MyTabCtrl::roomAt(int index) const {
    // With no current tab, currentIndex() is -1, so selectedRoom() gives 0 rather than reading tab
    // data.
    return index < 0 ? 0 : tabData(index).toInt();
}

void MyTabCtrl::startFlashing(int32_t roomId) {
    // A room that is already flashing keeps its current phase, because try_emplace leaves an
    // existing entry untouched.
    flash_.try_emplace(roomId, false);
    update();
}

bool MyTabCtrl::stopFlashing(int32_t roomId) {
    // Stopping a room that was not flashing changes nothing and returns false, even when no room
    // is flashing.
    if (flash_.erase(roomId) == 0) {
        return false;
    }
    update();
    return flash_.empty();
}

QRect MyTabCtrl::closeBoxOf(const QRect& tab) {
    // Example: a tab at x 100 with width 120 has right() 219, so the box starts at 220 − 4 − 16 =
    // 200 and covers 200–215, leaving 216–219 free. With height 29 its top is (29 − 16) / 2 = 6
    // below the tab's top.
    return {tab.right() + 1 - kCloseBoxRightGap - kCloseBoxSize,
            tab.top() + (tab.height() - kCloseBoxSize) / 2, kCloseBoxSize, kCloseBoxSize};
}

QColor MyTabCtrl::textColour(int32_t roomId) {
    if (roomId == kHallRoom) {
        return kHallText;
    }
    const auto flashing = flash_.find(roomId);
    if (flashing == flash_.end()) {
        return Qt::black;
    }
    // The phase flips on every paint, not on a timer here, so any repaint (a mouse move included)
    // advances the red/green alternation.
    flashing->second = !flashing->second;
    return flashing->second ? kFlashRed : kFlashGreen;
}

void MyTabCtrl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    closeBoxes_.clear();
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        const int32_t room = roomAt(i);
        if (i == currentIndex()) {
            painter.setPen(kSelectedFrame);
            // The frame is inset 3 pixels from the top and 4 from the bottom; the −1 keeps its
            // right edge inside the tab.
            painter.drawRect(tab.adjusted(0, 3, -1, -4));
        }
        painter.setPen(textColour(room));
        painter.drawText(tab.adjusted(kTextLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         tabText(i));
        if (room == kHallRoom) {
            // The hall has no close box.
            continue;
        }
        const QRect box = closeBoxOf(tab);
        closeBoxes_[room] = box;
        drawCloseBox(painter, box);
    }
}

void MyTabCtrl::drawCloseBox(QPainter& painter, const QRect& box) const {
    if (box.contains(cursor_)) {
        painter.drawPixmap(box.topLeft(), closeHot_);
        // The hot pixmap gets a raised shade frame around it.
        qDrawShadeRect(&painter, box, palette(), false);
    } else {
        painter.drawPixmap(box.topLeft(), close_);
    }
}

int32_t MyTabCtrl::closeBoxAt(QPoint position) const {
    for (int i = 0; i < count(); ++i) {
        const int32_t room = roomAt(i);
        if (room != kHallRoom && closeBoxOf(tabRect(i)).contains(position)) {
            return room;
        }
    }
    // Room id 0 stands for "no close box here".
    return 0;
}

void MyTabCtrl::mousePressEvent(QMouseEvent* event) {
    const int32_t room = closeBoxAt(event->position().toPoint());
    // A left click on a close box is consumed, so the tab is not also selected. Other buttons and
    // clicks elsewhere go on to QTabBar.
    if (room != 0 && event->button() == Qt::LeftButton) {
        emit closeRequested(room);
        return;
    }
    QTabBar::mousePressEvent(event);
}

void MyTabCtrl::mouseMoveEvent(QMouseEvent* event) {
    // Move events arrive without a button held only because the constructor turned mouse tracking
    // on.
    cursor_ = event->position().toPoint();
    setCursor(closeBoxAt(cursor_) != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
    QTabBar::mouseMoveEvent(event);
}

void MyTabCtrl::leaveEvent(QEvent* event) {
    // A position off the strip, so that no close box is drawn hot after the pointer leaves.
    cursor_ = {-1, -1};
    update();
    QTabBar::leaveEvent(event);
}

QSize MyTabCtrl::tabSizeHint(int index) const {
    const int textWidth = fontMetrics().horizontalAdvance(tabText(index));
    const int closeWidth = roomAt(index) == kHallRoom ? 0 : kCloseBoxSize + kCloseBoxRightGap;
    // Example: text 60 pixels wide gives 4 + 60 + 8 + 20 = 92 for a room tab and 72 for the hall.
    return {kTextLeft + textWidth + 8 + closeWidth, kHeight};
}

}  // namespace chat
