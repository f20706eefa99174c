#pragma once
// Windows that run a modal loop: dialogs, menus and message boxes.
//
// Packets are handled inside every modal loop, so while one runs the room it belongs to may close,
// the user may be kicked out or the connection may drop, and the room's page with all its children
// goes away. Such a window therefore
//   - is made on the heap with its Qt parent as its one owner (the page or a widget in it, so that
//     it closes with its room; the active window or none for a message box of the program),
//   - is run through a ModalWindow, which tells whether the window and the caller (the object whose
//     code goes on after the loop) outlived the loop, and
//   - is handed to deleteLater when the ModalWindow goes, never deleted under a running loop.
// Code after the loop touches nothing of the caller unless exec said it still lives. A menu's
// command runs after the menu's loop has returned, never from its action's triggered signal: a
// loop opened there would return into the menu's own code after the menu may have been freed.
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <concepts>
#include <optional>
#include <utility>

namespace tekna {

template <class Window>
class ModalWindow {
  public:
    ModalWindow() = default;
    // Takes a window just made with its Qt parent (or a top-level one, which this handle owns).
    explicit ModalWindow(Window* window) : window_(window) {}
    ModalWindow(ModalWindow&& other) noexcept : window_(std::exchange(other.window_, nullptr)) {}
    ModalWindow& operator=(ModalWindow&& other) noexcept {
        if (this != &other) {
            release();
            window_ = std::exchange(other.window_, nullptr);
        }
        return *this;
    }
    ModalWindow(const ModalWindow&) = delete;
    ModalWindow& operator=(const ModalWindow&) = delete;
    ~ModalWindow() { release(); }

    // Null once the window was destroyed (with its owner).
    Window* get() const { return window_.data(); }
    Window* operator->() const { return window_.data(); }
    Window& operator*() const { return *window_; }
    explicit operator bool() const { return !window_.isNull(); }

    // Runs the dialog's loop: its result, or nothing when the dialog or `caller` was destroyed
    // while the loop ran; the caller then returns at once.
    std::optional<int> exec(QObject* caller) const requires std::derived_from<Window, QDialog> {
        const QPointer<QObject> callerAlive(caller);
        const int result = window_->exec();
        if (!survived(caller, callerAlive)) {
            return std::nullopt;
        }
        return result;
    }

    // Shows the menu at `globalPos`: the chosen action, or null when none was chosen or when the
    // menu or `caller` was destroyed while the loop ran.
    QAction* exec(QPoint globalPos,
                  QObject* caller) const requires std::derived_from<Window, QMenu> {
        const QPointer<QObject> callerAlive(caller);
        QAction* chosen = window_->exec(globalPos);
        return survived(caller, callerAlive) ? chosen : nullptr;
    }

  private:
    bool survived(const QObject* caller, const QPointer<QObject>& callerAlive) const {
        return !window_.isNull() && (caller == nullptr || !callerAlive.isNull());
    }
    void release() {
        if (!window_.isNull()) {
            window_->deleteLater();
        }
        window_ = nullptr;
    }

    QPointer<Window> window_;
};

// A message box over `owner` (none: a window of its own), run as a ModalWindow: the button that
// closed it, or nothing when it was closed with its owner.
inline std::optional<QMessageBox::StandardButton> execMessageBox(
    QMessageBox::Icon icon, const QString& caption, const QString& text,
    QMessageBox::StandardButtons buttons, QWidget* owner) {
    ModalWindow<QMessageBox> box(new QMessageBox(icon, caption, text, buttons, owner));
    if (!box.exec(nullptr)) {
        return std::nullopt;
    }
    return box->standardButton(box->clickedButton());
}

}  // namespace tekna
