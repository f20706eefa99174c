#pragma once
// Driving the screen capture window in tests: synthetic mouse input sent straight to the widget
// (with the buttons held as a real mouse reports them), and a look at the window that a modal
// capture opens.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "media/widgets/screen_capture_window.h"

namespace test {

inline void sendMouse(QWidget& window, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
    QMouseEvent event(type, at, window.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

inline void press(QWidget& window, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(window, QEvent::MouseButtonPress, at, button, button);
}

inline void release(QWidget& window, QPoint at) {
    sendMouse(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

inline void move(QWidget& window, QPoint to, bool leftHeld) {
    sendMouse(window, QEvent::MouseMove, to, Qt::NoButton,
              leftHeld ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton));
}

// Points at `from`, presses, drags to `to` and lets go: spans a selection, or adjusts one.
inline void drag(QWidget& window, QPoint from, QPoint to) {
    move(window, from, false);
    press(window, from);
    move(window, to, true);
    release(window, to);
}

// The second press of a double click comes as the double click.
inline void doubleClick(QWidget& window, QPoint at) {
    move(window, at, false);
    press(window, at);
    release(window, at);
    sendMouse(window, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    release(window, at);
}

// Once the loop runs again (inside the capture's own loop, when one opened): `drive` gets the
// capture window, or null when no capture is open.
inline void whenCaptureOpens(std::function<void(chat::ScreenCaptureWindow*)> drive) {
    QTimer::singleShot(0, [drive = std::move(drive)] {
        drive(qobject_cast<chat::ScreenCaptureWindow*>(QApplication::activeModalWidget()));
    });
}

}  // namespace test
