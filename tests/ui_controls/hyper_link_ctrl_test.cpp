/*
 * Checks the hyperlink control through its public state and through rendered images: blue,
 * underlined text with a hand cursor, red while the pointer is over it, colours set by the caller,
 * the command id sent with clicked, and the limit on shown text. The fixture builds one link with
 * id 7 inside a shown parent and sizes it to its own size hint. Each test then drives the link
 * with synthetic enter and leave events or mouse and key clicks, and inspects exact pixel colours
 * in render's image.
 */
#include "ui/controls/hyper_link_ctrl.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "widget_test_support.h"

namespace chat {
namespace {

using test::hasColour;
using test::render;

class HyperLinkCtrlTest : public ::testing::Test {
  protected:
    QWidget parent_;
    // Owned by parent_, which is declared first, so it exists when this initializer runs and
    // deletes the link when the fixture ends.
    tekna::HyperLinkCtrl* link_ =
        new tekna::HyperLinkCtrl(QStringLiteral("打开客服页面"), 7, &parent_);

    void SetUp() override {
        // Sizing to the hint makes render's image span just the text, so pixel checks measure the
        // text rather than empty margin.
        link_->resize(link_->sizeHint());
        parent_.show();
    }
};

TEST_F(HyperLinkCtrlTest, DrawsBlueUnderlinedTextWithTheHandCursor) {
    EXPECT_EQ(link_->textColour(), QColor(0, 0, 255));
    EXPECT_TRUE(link_->linkFont().underline());
    EXPECT_EQ(link_->cursor().shape(), Qt::PointingHandCursor);
    const QImage shown = render(*link_);
    EXPECT_TRUE(hasColour(shown, QColor(0, 0, 255)));
    // Red is the hover colour, so its absence shows the link is drawn in its normal state.
    EXPECT_FALSE(hasColour(shown, QColor(255, 0, 0)));
}

TEST_F(HyperLinkCtrlTest, DrawsTheUnderlineBelowChineseText) {
    // A short text and a long one, each resized to its new hint, so the underline must follow the
    // text's width.
    for (const QString& text : {QStringLiteral("添加"), QStringLiteral("打开客服页面")}) {
        link_->setText(text);
        link_->resize(link_->sizeHint());
        const QImage shown = render(*link_);
        // The underline: a row in the link colour across (nearly) the whole text.
        int widestRun = 0;
        for (int y = 0; y < shown.height(); ++y) {
            int run = 0;
            for (int x = 0; x < shown.width(); ++x) {
                // A run counts consecutive link-coloured pixels in one row and resets at any other
                // colour; widestRun keeps the longest over all rows.
                run = shown.pixelColor(x, y) == QColor(0, 0, 255) ? run + 1 : 0;
                widestRun = std::max(widestRun, run);
            }
        }
        // For a 100-pixel-wide image the longest run must reach 100 * 9 / 10 = 90 pixels, which
        // only an unbroken underline row reaches.
        EXPECT_GE(widestRun, shown.width() * 9 / 10) << text.toStdString();
    }
}

TEST_F(HyperLinkCtrlTest, TurnsRedWhilePointedAtAndBackOnLeaving) {
    test::sendEnter(link_);
    EXPECT_TRUE(link_->isHovered());
    EXPECT_TRUE(hasColour(render(*link_), QColor(255, 0, 0)));
    test::sendLeave(link_);
    EXPECT_FALSE(link_->isHovered());
    const QImage shown = render(*link_);
    EXPECT_TRUE(hasColour(shown, QColor(0, 0, 255)));
    EXPECT_FALSE(hasColour(shown, QColor(255, 0, 0)));
}

TEST_F(HyperLinkCtrlTest, OwnColoursReplaceTheDefaults) {
    // Both colours take effect without re-sizing: the normal one shows at once, the hover one
    // after an enter event.
    link_->setNormalColour(QColor(0, 128, 0));
    link_->setHoverColour(QColor(128, 0, 128));
    EXPECT_TRUE(hasColour(render(*link_), QColor(0, 128, 0)));
    test::sendEnter(link_);
    EXPECT_TRUE(hasColour(render(*link_), QColor(128, 0, 128)));
}

TEST_F(HyperLinkCtrlTest, ClickAndKeyboardReportTheCommandId) {
    QSignalSpy clicks(link_, &tekna::HyperLinkCtrl::clicked);
    QTest::mouseClick(link_, Qt::LeftButton);
    QTest::mouseClick(link_, Qt::RightButton);
    QTest::keyClick(link_, Qt::Key_Space);
    // The left click and the space key each emit clicked once; the right click emits nothing, so
    // exactly two signals arrive.
    ASSERT_EQ(clicks.count(), 2);
    // The signal's first argument is the command id given to the constructor.
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 7);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 7);
}

TEST_F(HyperLinkCtrlTest, ReleasingOutsideIsNoClick) {
    QSignalSpy clicks(link_, &tekna::HyperLinkCtrl::clicked);
    QTest::mousePress(link_, Qt::LeftButton);
    // The release lands above and to the left of the widget, outside it, so no click is reported.
    QTest::mouseRelease(link_, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(HyperLinkCtrlTest, ShowsAtMost127Characters) {
    link_->setText(QString(200, QLatin1Char('x')));
    const QFontMetrics metrics(link_->linkFont());
    // 200 characters are set, but the size hint equals the width of 127, so only the first 127
    // count toward the width.
    EXPECT_EQ(link_->sizeHint().width(), metrics.horizontalAdvance(QString(127, QLatin1Char('x'))));
}

}  // namespace
}  // namespace chat
