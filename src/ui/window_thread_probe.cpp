/*
 * A precise 50 ms timer measures how late each tick comes, and a second elapsed timer decides when
 * to write and reset the worst lateness. Every tenth such report also writes heap figures where
 * glibc is used. An application-wide event filter sees every Show event and logs message boxes.
 * The timer and filter are set up only when the file opened, and the destructor removes the filter
 * on the same condition.
 */
#include "ui/window_thread_probe.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace chat {

std::unique_ptr<WindowThreadProbe> WindowThreadProbe::fromEnvironment() {
    const QString path = qEnvironmentVariable("CHAT_PROBE_LOG");
    if (path.isEmpty()) {
        return nullptr;
    }
    auto probe = std::make_unique<WindowThreadProbe>(path);
    return probe->opened() ? std::move(probe) : nullptr;
}

WindowThreadProbe::WindowThreadProbe(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::Append | QIODevice::Text)) {
        return;
    }
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &WindowThreadProbe::tick);
    timer_.start(kPeriodMilliseconds);
    sinceTick_.start();
    sinceReport_.start();
    qApp->installEventFilter(this);
}

WindowThreadProbe::~WindowThreadProbe() {
    if (file_.isOpen()) {
        qApp->removeEventFilter(this);
    }
}

void WindowThreadProbe::tick() {
    // restart() returns the time since the previous tick, and less the period it is the lateness,
    // so 62 ms gives 12; an early tick gives a negative value, which the max against the reset 0
    // discards.
    worstLateness_ = std::max(worstLateness_, sinceTick_.restart() - kPeriodMilliseconds);
    if (sinceReport_.elapsed() >= 1000) {
        writeLine(QStringLiteral("lateness %1").arg(worstLateness_));
        worstLateness_ = 0;
        sinceReport_.restart();
        if (++reportsSinceHeap_ == 10) {
            reportsSinceHeap_ = 0;
            writeHeap();
        }
    }
}

void WindowThreadProbe::writeHeap() {
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    writeLine(QStringLiteral("heap %1 %2 %3")
                  .arg(heap.uordblks / 1024)
                  .arg(heap.fordblks / 1024)
                  .arg(heap.hblkhd / 1024));
#endif
}

bool WindowThreadProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (const auto* box = qobject_cast<QMessageBox*>(watched)) {
            QString text = box->text();
            text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
            text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            writeLine(QStringLiteral("box %1\t%2").arg(box->windowTitle(), text));
        }
    }
    return false;
}

void WindowThreadProbe::writeLine(const QString& line) {
    file_.write((line + QLatin1Char('\n')).toUtf8());
    file_.flush();
}

}  // namespace chat
