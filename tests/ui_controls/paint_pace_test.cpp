#include "ui/paint_pace.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace chat {
namespace {

// Counts its paints and when the last one came.
class CountingWidget : public QWidget {
  public:
    int paints = 0;
    QElapsedTimer sinceLastPaint;

  protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        sinceLastPaint.start();
    }
};

// A paint asked for within a frame of the last one is not lost: it comes at the frame's end, once
// for everything changed meanwhile.
TEST(PaintPaceTest, PaintsAskedForWithinAFrameComeTogetherAtItsEnd) {
    CountingWidget window;
    window.resize(200, 100);
    new PaintPace(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }, 2000));
    QTest::qWait(2 * PaintPace::kFrame.count());

    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints == 2; }, 2000));
    for (int i = 0; i < 5; ++i) {
        window.update(QRect(i * 10, 0, 10, 10));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(window.paints, 2) << "put off to the end of the frame";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints == 3; }, 2000));
    QTest::qWait(2 * PaintPace::kFrame.count());
    EXPECT_EQ(window.paints, 3) << "one paint for all of them";
}

}  // namespace
}  // namespace chat
