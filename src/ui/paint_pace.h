#pragma once
// Paints a top-level window at most once a frame. Qt asks a window to paint (an update request)
// as soon as anything in it has changed; in a busy room the chat box, the chatter list and the
// people count change at every turn of the event loop, and painting the whole window that often
// took a third of the window thread. A request that comes less than a frame after the last
// paint is put off to the end of the frame: everything changed meanwhile is painted then,
// together.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

namespace chat {

class PaintPace : public QObject {
  public:
    static constexpr std::chrono::milliseconds kFrame{40};

    // Watches `window` (a top-level widget); goes with it.
    explicit PaintPace(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    QElapsedTimer sincePaint_;
    QTimer putOff_;
};

}  // namespace chat
