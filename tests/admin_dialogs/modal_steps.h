#pragma once
// Steps that run while a modal loop is open, for tests of code that runs a dialog's exec().
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace chat::test {

// Once a visible window that inherits `className` is open, runs `act` on it from inside the loop
// that runs then. A test that finds none fails and closes whatever modal window runs, so that it
// does not hang.
inline void whenOpen(const std::string& className, std::function<void(QWidget&)> act,
                     int triesLeft = 100) {
    QTimer::singleShot(10, [className, act = std::move(act), triesLeft]() mutable {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->inherits(className.c_str())) {
                act(*window);
                return;
            }
        }
        if (triesLeft > 0) {
            whenOpen(className, std::move(act), triesLeft - 1);
            return;
        }
        ADD_FAILURE() << "no " << className << " opened";
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
}

// The same for a window of type Dialog.
template <class Dialog>
void whenOpen(std::function<void(Dialog&)> act) {
    whenOpen(Dialog::staticMetaObject.className(),
             [act = std::move(act)](QWidget& window) { act(static_cast<Dialog&>(window)); });
}

}  // namespace chat::test
