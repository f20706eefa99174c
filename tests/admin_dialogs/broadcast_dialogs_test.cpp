// The announcement dialog with its preview, the rolling message dialog and the system message
// dialog: what they start from, what the user may type, and what they read or send.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "admin/admin_requests.h"
#include "admin/dialogs/dlg_period_info_setting.h"
#include "admin/dialogs/dlg_sys_notify.h"
#include "admin/dialogs/interval_up_down.h"
#include "admin/dialogs/put_affiche.h"
#include "admin/recording_admin_link.h"
#include "content/widgets/announcement_view.h"
#include "protocol/commands/admin_notice_commands.h"
#include "ui/room/affiche_dlg.h"

namespace chat {
namespace {

// The room the announcement dialog is opened for, and the id the sent command must carry.
constexpr int32_t kRoom = 5;

// The shown text and, per character, the address it links to (empty for plain text).
struct Drawn {
    QString text;
    QStringList anchors;
    bool operator==(const Drawn&) const = default;
};
// Puts the cursor at i + 1 so that charFormat reads the format of the character just before it,
// making anchors[i] the link of character i. The const_cast is needed only because QTextCursor
// takes a non-const document; the cursor only reads.
Drawn drawn(const QTextDocument& document) {
    Drawn result{document.toPlainText(), {}};
    for (int i = 0; i < result.text.size(); ++i) {
        QTextCursor cursor(const_cast<QTextDocument*>(&document));
        cursor.setPosition(i + 1);
        result.anchors.append(cursor.charFormat().anchorHref());
    }
    return result;
}

class PutAfficheTest : public ::testing::Test {
  protected:
    // The dialog lives in the fixture so the returned reference outlives the call. Showing and
    // activating it gives it real focus, which the Tab test relies on.
    CPutAffiche& open(const std::u16string& current) {
        dialog = std::make_unique<CPutAffiche>(requests, kRoom, current);
        dialog->show();
        dialog->activateWindow();
        return *dialog;
    }
    // Empty when nothing was sent or when the last packet is not a SetAnnouncement.
    std::optional<std::u16string> sentText() const {
        const auto command = link.sent.last<cmd::SetAnnouncement>();
        return command ? std::optional(command->text) : std::nullopt;
    }

    test::RecordingAdminLink link;
    AdminRequests requests{link};
    std::unique_ptr<CPutAffiche> dialog;
};

// The preview must match a CAfficheDlg pane given the same text, character by character and link
// by link, and use the same font. Position 4 lies inside the link text, because the three
// characters before the link fill positions 0 to 2.
TEST_F(PutAfficheTest, StartsFromTheAnnouncementAsReceivedAndPreviewsItAsThePaneDraws) {
    const std::u16string current =
        u"欢迎！<a href=\"http://www.example.com/\">活动详情</a>\r\n详见 http://a.example/x";
    CPutAffiche& put = open(current);
    EXPECT_EQ(put.windowTitle(), QStringLiteral("发布房间公告"));
    EXPECT_EQ(put.text(), current);
    CAfficheDlg pane;
    pane.setAnnouncement(current);
    EXPECT_EQ(drawn(*put.preview()->document()), drawn(*pane.control()->document()));
    EXPECT_EQ(put.preview()->font(), pane.control()->font());
    EXPECT_EQ(put.preview()->linkTargetAt(4), u"http://www.example.com/");

    // Every change draws the preview again.
    put.edit()->moveCursor(QTextCursor::End);
    // The typed markup must show up as a rendered link ending in " B", not as literal tags, and
    // the pane redrawn from put.text() must still match the preview.
    QTest::keyClicks(put.edit(), QStringLiteral(" <a href=\"http://b/\">B</a>"));
    pane.setAnnouncement(put.text());
    EXPECT_EQ(drawn(*put.preview()->document()), drawn(*pane.control()->document()));
    EXPECT_TRUE(put.preview()->toPlainText().endsWith(QStringLiteral(" B")));
}

// The edit and the preview both stop at 512 characters of the 600 typed. The text sent is one unit
// shorter, 511, and the test pins the whole packet at 1052 bytes.
TEST_F(PutAfficheTest, SixHundredTypedCharactersAreCutTo512AndSentAs511) {
    CPutAffiche& put = open(u"");
    QTest::keyClicks(put.edit(), QString(600, QChar(u'x')));
    EXPECT_EQ(put.edit()->toPlainText().size(), 512);
    EXPECT_EQ(put.preview()->toPlainText().size(), 512);
    QTest::mouseClick(put.okButton(), Qt::LeftButton);
    EXPECT_EQ(put.result(), QDialog::Accepted);
    ASSERT_EQ(link.sent.packets.size(), 1u);
    EXPECT_EQ(link.sent.packets[0].size(), 1052u);
    EXPECT_EQ(sentText(), std::u16string(511, u'x'));
    EXPECT_EQ(link.sent.last<cmd::SetAnnouncement>()->roomId, static_cast<uint32_t>(kRoom));
}

// The start text is 503 characters. A 20-character paste at position 10 keeps only the 9 that fit,
// since 503 + 9 = 512, and the original tail ends up after them.
TEST_F(PutAfficheTest, APasteTakesOnlyWhatFitsWhereItGoes) {
    CPutAffiche& put = open(std::u16string(500, u'a') + u"END");
    QTextCursor cursor = put.edit()->textCursor();
    cursor.setPosition(10);
    put.edit()->setTextCursor(cursor);
    put.edit()->insertPlainText(QString(20, QChar(u'b')));
    const QString text = put.edit()->toPlainText();
    EXPECT_EQ(text.size(), 512);
    EXPECT_EQ(text.mid(10, 9), QString(9, QChar(u'b')));
    EXPECT_TRUE(text.endsWith(QStringLiteral("aEND")));
    // A character outside the basic plane that does not fit whole stays out.
    put.edit()->moveCursor(QTextCursor::End);
    put.edit()->textCursor().deletePreviousChar();
    // After the delete, one unit is free. Each emoji needs two, so neither goes in and the length
    // stays 511.
    put.edit()->insertPlainText(QStringLiteral("\U0001F600\U0001F600"));
    EXPECT_TRUE(put.edit()->toPlainText().endsWith(QStringLiteral("aEN")));
    EXPECT_EQ(put.edit()->toPlainText().size(), 511);
    // A line break takes two of the 512 and goes whole or not at all.
    put.edit()->insertPlainText(QStringLiteral("\nz"));
    // With one unit free, the line break needs two, so it stays out, and the z after it is not
    // inserted either.
    EXPECT_TRUE(put.edit()->toPlainText().endsWith(QStringLiteral("aEN")));
    put.edit()->textCursor().deletePreviousChar();
    put.edit()->insertPlainText(QStringLiteral("\nz"));
    // With two units free, the line break fits and the z does not. text() gives the break as
    // "\r\n", which is why it counts as two.
    EXPECT_TRUE(put.text().ends_with(u"aE\r\n"));
    EXPECT_EQ(put.text().size(), 512u);
}

// Tab moves focus to OK instead of inserting a tab, and the text is left as it was.
TEST_F(PutAfficheTest, TabLeavesTheEditForOk) {
    CPutAffiche& put = open(u"公告");
    put.edit()->setFocus();
    QTest::keyClick(put.edit(), Qt::Key_Tab);
    EXPECT_EQ(put.focusWidget(), put.okButton());
    EXPECT_EQ(put.text(), u"公告");
}

// Rejecting discards the typed change and sends no packet.
TEST_F(PutAfficheTest, CancelSendsNothing) {
    CPutAffiche& put = open(u"旧公告");
    put.edit()->insertPlainText(QStringLiteral("新"));
    put.reject();
    EXPECT_TRUE(link.sent.packets.empty());
}

// The range is 0 to 32767, and the arrows clamp at both ends. Typing drops non-digits ("4x0-000"
// becomes "40000") and keeps a value above the range. The next Down then clamps to 32767 rather
// than stepping to 39999.
TEST(IntervalUpDownTest, StepsWithinTheRangeAndKeepsWhatIsTyped) {
    IntervalUpDown interval;
    interval.show();
    interval.setText(QStringLiteral("32766"));
    QTest::keyClick(&interval, Qt::Key_Up);
    EXPECT_EQ(interval.text(), QStringLiteral("32767"));
    QTest::keyClick(&interval, Qt::Key_Up);
    EXPECT_EQ(interval.text(), QStringLiteral("32767"));
    interval.setText(QStringLiteral("0"));
    QTest::keyClick(&interval, Qt::Key_Down);
    EXPECT_EQ(interval.text(), QStringLiteral("0"));
    QTest::keyClick(&interval, Qt::Key_Up);
    EXPECT_EQ(interval.text(), QStringLiteral("1"));

    interval.setText(QString());
    QTest::keyClicks(&interval, QStringLiteral("4x0-000"));
    EXPECT_EQ(interval.text(), QStringLiteral("40000"));  // outside the range, as typed
    QTest::keyClick(&interval, Qt::Key_Down);
    EXPECT_EQ(interval.text(), QStringLiteral("32767"));
}

// The room's text and interval fill the two edits, and the text edit takes at most 128 characters.
TEST(DlgPeriodInfoSettingTest, StartsFromTheRoomAndTrimsWhatItReads) {
    DlgPeriodInfoSetting dialog(u"文明聊天", 300);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("设置本房间定时播放的系统消息"));
    EXPECT_EQ(dialog.textEdit()->text(), QStringLiteral("文明聊天"));
    EXPECT_EQ(dialog.intervalEdit()->text(), QStringLiteral("300"));
    EXPECT_EQ(dialog.textEdit()->maxLength(), 128);
    // The list of messages and its buttons are there, greyed.
    EXPECT_FALSE(dialog.messageList()->isEnabled());
    EXPECT_EQ(dialog.messageList()->headerItem()->text(0), QStringLiteral("滚动消息"));
    EXPECT_EQ(dialog.messageList()->headerItem()->text(1), QStringLiteral("循环间隔"));
    EXPECT_EQ(dialog.messageList()->columnWidth(0), 440);
    // Each button is found by its caption, and a missing one fails the test before its enabled
    // state is read.
    for (const char* caption : {"添加", "删除", "应用"}) {
        const auto buttons = dialog.findChildren<QPushButton*>();
        const auto button = std::find_if(buttons.begin(), buttons.end(), [&](QPushButton* b) {
            return b->text() == QString::fromUtf8(caption);
        });
        ASSERT_NE(button, buttons.end());
        EXPECT_FALSE((*button)->isEnabled());
    }

    // On OK, input() returns the text with the surrounding spaces and tab trimmed off and writes
    // the trimmed text back into the edit.
    dialog.textEdit()->setText(QStringLiteral("  \t新的滚动消息 "));
    dialog.intervalEdit()->setText(QStringLiteral("60"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.input(), (RollingMessageInput{u"新的滚动消息", 60}));
    EXPECT_EQ(dialog.textEdit()->text(), QStringLiteral("新的滚动消息"));
}

// The delete box disables and re-enables both edits. Confirming while it is checked gives a
// default SystemNotice even though the edits still hold text.
TEST(DlgSysNotifyTest, TheDeleteBoxGreysTheFieldsAndSendsNothingOfThem) {
    DlgSysNotify dialog(SystemNotice{u"维护通知", 600});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("设置全服发送的系统消息"));
    EXPECT_EQ(dialog.textEdit()->text(), QStringLiteral("维护通知"));
    EXPECT_EQ(dialog.intervalEdit()->text(), QStringLiteral("600"));
    EXPECT_FALSE(dialog.deleteBox()->isChecked());
    EXPECT_TRUE(dialog.textEdit()->isEnabled());

    dialog.deleteBox()->click();
    EXPECT_FALSE(dialog.textEdit()->isEnabled());
    EXPECT_FALSE(dialog.intervalEdit()->isEnabled());
    dialog.deleteBox()->click();
    EXPECT_TRUE(dialog.textEdit()->isEnabled());
    EXPECT_TRUE(dialog.intervalEdit()->isEnabled());
    dialog.deleteBox()->click();
    dialog.confirm();
    EXPECT_EQ(dialog.notice(), SystemNotice{});
}

// A notice with empty text and zero interval opens with the delete box checked and the fields
// disabled. Unchecking the box makes the typed values count.
TEST(DlgSysNotifyTest, WithoutAMessageItOpensOnTheDeleteBox) {
    DlgSysNotify dialog(SystemNotice{u"", 0});
    EXPECT_TRUE(dialog.deleteBox()->isChecked());
    EXPECT_FALSE(dialog.textEdit()->isEnabled());
    EXPECT_FALSE(dialog.intervalEdit()->isEnabled());
    dialog.deleteBox()->click();
    dialog.textEdit()->setText(QStringLiteral("新通知"));
    dialog.intervalEdit()->setText(QStringLiteral("30"));
    dialog.confirm();
    EXPECT_EQ(dialog.notice(), (SystemNotice{u"新通知", 30}));
}

}  // namespace
}  // namespace chat
