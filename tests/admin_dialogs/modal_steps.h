#pragma once
// Steps that run while a modal loop is open, for tests of code that runs a dialog's exec().
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace chat::test {

// Once a visible window of type Dialog is open, runs `act` on it from inside its loop. A test that
// finds none fails and closes whatever modal window runs, so that it does not hang.
template <class Dialog>
void whenOpen(std::function<void(Dialog&)> act, int triesLeft = 100) {
    QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Dialog*>(window); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        }
        if (triesLeft > 0) {
            whenOpen<Dialog>(std::move(act), triesLeft - 1);
            return;
        }
        ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " opened";
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
}

}  // namespace chat::test
