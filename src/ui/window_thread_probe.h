#pragma once
// A watch on the window thread for the reliability runs (the soak scripts), switched on by the
// environment variable CHAT_PROBE_LOG, the name of a file to append to. A timer that should fire
// every 50 ms writes once a second the largest lateness it saw in that second ("lateness <ms>");
// a window thread busy for a second shows as a lateness of about 950 in the next line. Every
// message box the program shows is written with its caption and text ("box <caption>\t<text>",
// line breaks written as \r and \n). Where the C library can tell, every ten seconds it also
// writes what the heap holds ("heap <in use> <free> <mapped>", KiB): the bytes handed out, the
// bytes freed but kept by the allocator, the bytes of large blocks mapped on their own. A heap in
// use that grows with the run is something kept; a resident size that grows while it does not is
// the allocator's. Each line is written at once, so a killed program keeps what it wrote. Without
// the variable the program makes no probe.
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <memory>

namespace chat {

class WindowThreadProbe : public QObject {
  public:
    static constexpr int kPeriodMilliseconds = 50;

    // A probe writing to the file CHAT_PROBE_LOG names; null when the variable is not set or the
    // file cannot be opened.
    static std::unique_ptr<WindowThreadProbe> fromEnvironment();

    explicit WindowThreadProbe(const QString& path);
    ~WindowThreadProbe() override;
    bool opened() const { return file_.isOpen(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void tick();
    void writeHeap();
    void writeLine(const QString& line);

    QFile file_;
    QTimer timer_;
    QElapsedTimer sinceTick_;
    QElapsedTimer sinceReport_;
    int reportsSinceHeap_ = 0;
    qint64 worstLateness_ = 0;
};

}  // namespace chat
