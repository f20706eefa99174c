#include "ui/paint_pace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace chat {

PaintPace::PaintPace(QWidget* window) : QObject(window), window_(window) {
    putOff_.setSingleShot(true);
    // Qt asks no more while a request is out, so the one put off is asked again here.
    connect(&putOff_, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    });
    window_->installEventFilter(this);
}

bool PaintPace::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::UpdateRequest) {
        return false;
    }
    if (sincePaint_.isValid() && sincePaint_.elapsed() < kFrame.count()) {
        if (!putOff_.isActive()) {
            putOff_.start(kFrame - std::chrono::milliseconds(sincePaint_.elapsed()));
        }
        return true;
    }
    sincePaint_.start();
    return false;
}

}  // namespace chat
