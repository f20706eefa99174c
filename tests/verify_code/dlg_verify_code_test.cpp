/*
 * Tests the verification-code dialog: it shows a code of kVerifyCodeLength characters in a
 * picture, accepts that code typed in either case, and on a wrong answer reports an error through
 * the injected message port, keeps the typed text and draws a new code. The fixture gives the
 * dialog a recording message port and a seeded pseudo-random source, so every run sees the same
 * codes. Tests drive the dialog through entry(), okButton(), link() and cancelButton(), and check
 * that ask() returns false when the dialog is escaped.
 */
#include "ui/verify/dlg_verify_code.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/recording_messages.h"
#include "ui_controls/widget_test_support.h"
#include "util/widgets/hyper_link_ctrl.h"

namespace chat {
namespace {

using test::RecordingMessages;
using test::ShownMessage;

// The exact message a wrong answer must produce: no caption and an error icon.
const ShownMessage kWrongCode{std::string(kWrongVerifyCodeText), tekna::MessageCaption::None,
                              tekna::MessageIcon::Error};

// The code with the case of every letter turned over.
QString otherCase(const std::u16string& code) {
    // Letters flip case; characters that have no case come back unchanged.
    QString turned;
    for (const QChar c : QString::fromStdU16String(code)) {
        turned += c.isUpper() ? c.toLower() : c.toUpper();
    }
    return turned;
}

class DlgVerifyCodeTest : public ::testing::Test {
  protected:
    RecordingMessages messages_;
    unsigned state_ = 20261211;
    // Each call advances a linear congruential state and returns bits 16 to 30 of it, a value from
    // 0 to 32767, so a fixed seed gives a fixed sequence of codes.
    DlgVerifyCode dialog_{messages_, [this] {
                              state_ = state_ * 1103515245u + 12345u;
                              return (state_ / 65536u) % 32768u;
                          }};

    void SetUp() override { dialog_.show(); }

    // Sets the entry directly and then clicks OK; every answer in these tests is submitted this
    // way.
    void answer(const QString& typed) {
        dialog_.entry()->setText(typed);
        QTest::mouseClick(dialog_.okButton(), Qt::LeftButton);
    }
};

TEST_F(DlgVerifyCodeTest, OpensWithAFourCharacterCodeAndAFourCharacterEntry) {
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("验证"));
    EXPECT_EQ(dialog_.code().size(), kVerifyCodeLength);
    // Six keys are typed but the entry keeps only four, the code's length.
    QTest::keyClicks(dialog_.entry(), QStringLiteral("abcdef"));
    EXPECT_EQ(dialog_.entry()->text(), QStringLiteral("abcd"));
}

TEST_F(DlgVerifyCodeTest, TheCodeTypedInTheOtherCaseIsAccepted) {
    // The code with each letter's case turned over still matches, and no message is shown.
    answer(otherCase(dialog_.code()));
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DlgVerifyCodeTest, AWrongAnswerKeepsTheTextAndReplacesTheCode) {
    const std::u16string first = dialog_.code();
    // The first three characters of the code plus '#', so the answer differs from the code in its
    // last place.
    const QString wrong = QString::fromStdU16String(first).left(3) + QStringLiteral("#");
    answer(wrong);
    EXPECT_EQ(messages_.shown, std::vector<ShownMessage>{kWrongCode});
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_EQ(dialog_.entry()->text(), wrong);
    // Focus goes back to the entry so the user can retype at once.
    EXPECT_EQ(dialog_.focusWidget(), dialog_.entry());
    ASSERT_NE(dialog_.code(), first);

    // Once a new code is drawn, the old one no longer counts: typing it gives the same error
    // again.
    answer(QString::fromStdU16String(first));
    EXPECT_EQ(messages_.shown, (std::vector<ShownMessage>{kWrongCode, kWrongCode}));
    EXPECT_TRUE(dialog_.isVisible());

    answer(QString::fromStdU16String(dialog_.code()));
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
}

TEST_F(DlgVerifyCodeTest, TheLinkReplacesTheCodeWithoutCheckingTheEntry) {
    const std::u16string first = dialog_.code();
    dialog_.entry()->setText(QString::fromStdU16String(first));
    // The link draws a new code even though the entry holds the correct current one; the entry is
    // not checked and no message appears.
    QTest::mouseClick(dialog_.link(), Qt::LeftButton);
    EXPECT_NE(dialog_.code(), first);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(dialog_.isVisible());
}

TEST_F(DlgVerifyCodeTest, CancelAndEscapeCloseWithoutChecking) {
    const std::vector<std::pair<const char*, std::function<void(DlgVerifyCode&)>>> ways = {
        {"cancel button",
         [](DlgVerifyCode& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }},
        {"escape", [](DlgVerifyCode& d) { QTest::keyClick(d.entry(), Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : ways) {
        // The dialog is shown again each round because the previous way of closing hid it.
        dialog_.show();
        // The entry holds the right code, yet closing rejects: neither way runs the check.
        dialog_.entry()->setText(QString::fromStdU16String(dialog_.code()));
        close(dialog_);
        EXPECT_EQ(dialog_.result(), QDialog::Rejected) << name;
        EXPECT_FALSE(dialog_.isVisible()) << name;
    }
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DlgVerifyCodeTest, ThePictureShowsTheCodeInBlackOnWhite) {
    auto* picture = dialog_.findChild<VerifyCodePic*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->code(), dialog_.code());
    const QImage shown = test::render(*picture);
    // The corner pixel belongs to the black frame, and a pixel two rows down in the middle to the
    // white background.
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, 2), QColor(Qt::white));
    // Outline text inside the frame: some dark pixels away from the border.
    const QImage inside = shown.copy(3, 3, shown.width() - 6, shown.height() - 6);
    EXPECT_TRUE(test::anyPixel(inside, [](QColor c) { return c.lightness() < 100; }));
}

TEST(DlgVerifyCodeAskTest, AskAnswersFalseWhenTheUserCancels) {
    RecordingMessages messages;
    // ask runs its own modal loop and returns only when that loop ends, so the escape key is sent
    // from a timer that fires inside it and finds the visible dialog among the top-level windows.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<DlgVerifyCode*>(window);
                dialog && dialog->isVisible()) {
                QTest::keyClick(dialog->entry(), Qt::Key_Escape);
            }
        }
    });
    EXPECT_FALSE(DlgVerifyCode::ask(nullptr, messages));
}

}  // namespace
}  // namespace chat
