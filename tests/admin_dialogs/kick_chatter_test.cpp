// The mute and ban dialog: its four modes, the IP address control, the refusals that keep it open
// and the command 69 its "确定" sends.
#include "admin/dialogs/kick_chatter.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "admin/admin_requests.h"
#include "admin/dialogs/ip_address_edit.h"
#include "admin/recording_admin_link.h"

namespace chat {
namespace {

// Types into whichever widget of the window has the focus, key by key, as a user does.
void typeKeys(QWidget& window, const QString& text) {
    // Each key goes to the widget focused at that moment, so keys follow the focus when a field
    // hands it on. `toLatin1` limits this to Latin-1 text.
    for (const QChar c : text) {
        QTest::keyClick(window.focusWidget(), c.toLatin1());
    }
}

// A chatter with an account, a six-byte MAC and the address 192.168.7.33.
ChatterRecord someone() {
    ChatterRecord record;
    record.chatterId = 42;
    record.account = "player_one";
    record.mac = {0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB};
    record.ip = wireIpOf({192, 168, 7, 33});
    return record;
}

class KickChatterTest : public ::testing::Test {
  protected:
    // Every dialog is opened for room 5; with a default record, the identifier fields start empty.
    CKickChatter& open(KickChatterMode mode, const ChatterRecord& chatter = {}) {
        dialog = std::make_unique<CKickChatter>(requests, 5, chatter, mode);
        dialog->show();
        dialog->activateWindow();
        return *dialog;
    }

    test::RecordingAdminLink link;
    // Requests go out through the recording link, so the tests read sent packets and message boxes
    // from `link`.
    AdminRequests requests{link};
    std::unique_ptr<CKickChatter> dialog;
};

TEST_F(KickChatterTest, MuteFromTheChatterMenuFillsAllThreeAndSendsThem) {
    CKickChatter& kick = open(KickChatterMode::Chatter, someone());
    EXPECT_EQ(kick.windowTitle(), QStringLiteral("踢出聊天者"));
    EXPECT_EQ(kick.accountEdit()->text(), QStringLiteral("player_one"));
    EXPECT_EQ(kick.macEdit()->text(), QStringLiteral("00E04C6812AB"));
    EXPECT_EQ(kick.ipEdit()->octets(), (Ipv4Octets{192, 168, 7, 0}));
    EXPECT_EQ(kick.maskEdit()->octets(), (Ipv4Octets{255, 255, 255, 0}));
    // Mute is the kind selected by default.
    EXPECT_TRUE(kick.muteRadio()->isChecked());
    EXPECT_EQ(kick.focusWidget(), kick.accountEdit());
    // The pickers propose an hour from now on the full minute.
    const QDateTime proposed(kick.datePicker()->date(), kick.timePicker()->time());
    // An hour ahead, cut down to the whole minute, is between 3541 and 3600 seconds away. The
    // lower bound of 3530 leaves a few seconds for the test to run.
    const qint64 ahead = QDateTime::currentDateTime().secsTo(proposed);
    EXPECT_GE(ahead, 3530);
    EXPECT_LE(ahead, 3600);
    EXPECT_EQ(kick.timePicker()->time().second(), 0);

    // Switching the radio button changes the kind of limit sent to ForbidLogin.
    kick.forbidLoginRadio()->click();
    QTest::mouseClick(kick.okButton(), Qt::LeftButton);
    EXPECT_EQ(kick.result(), QDialog::Accepted);
    const auto sent = link.sent.last<cmd::AddRoomLimit>();
    ASSERT_TRUE(sent);
    // The limit packet is 190 bytes.
    EXPECT_EQ(link.sent.packets.back().size(), 190u);
    EXPECT_EQ(sent->roomId, 5u);
    // The target carries the account, the record's MAC bytes, the masked address and the mask, all
    // four together.
    EXPECT_EQ(sent->target,
              (cmd::LimitTarget{"player_one", someone().mac, wireIpOf({192, 168, 7, 0}),
                                wireIpOf({255, 255, 255, 0})}));
    EXPECT_EQ(sent->kind, cmd::LimitKind::ForbidLogin);
    // The end time comes from the two pickers, with the seconds set to 0.
    EXPECT_EQ(sent->end.year, kick.datePicker()->date().year());
    EXPECT_EQ(sent->end.minute, kick.timePicker()->time().minute());
    EXPECT_EQ(sent->end.second, 0);
}

TEST_F(KickChatterTest, EachLimitsModeEditsOnlyItsIdentifier) {
    struct Case {
        KickChatterMode mode;
        bool account, mac, ip;
    };
    // Each mode enables only its own identifier; the address and the mask are enabled or disabled
    // together.
    for (const Case c : {Case{KickChatterMode::Account, true, false, false},
                         Case{KickChatterMode::IpRange, false, false, true},
                         Case{KickChatterMode::Mac, false, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Replaces the previous case's dialog with a new one opened without a chatter record.
        CKickChatter& kick = open(c.mode);
        EXPECT_EQ(kick.accountEdit()->isEnabled(), c.account);
        EXPECT_EQ(kick.macEdit()->isEnabled(), c.mac);
        EXPECT_EQ(kick.ipEdit()->isEnabled(), c.ip);
        EXPECT_EQ(kick.maskEdit()->isEnabled(), c.ip);
        EXPECT_TRUE(kick.accountEdit()->text().isEmpty());
        EXPECT_EQ(kick.ipEdit()->octets(), (Ipv4Octets{0, 0, 0, 0}));
    }
}

TEST_F(KickChatterTest, IpModeSendsTheTypedRangeAndAnEmptyAccount) {
    CKickChatter& kick = open(KickChatterMode::IpRange);
    // In address mode the focus starts in the first address field.
    EXPECT_EQ(kick.focusWidget(), kick.ipEdit()->field(0));
    // Typed as users do: digits and dots run through the four fields.
    typeKeys(kick, QStringLiteral("10.1.2.0"));
    EXPECT_EQ(kick.ipEdit()->octets(), (Ipv4Octets{10, 1, 2, 0}));
    QTest::mouseClick(kick.okButton(), Qt::LeftButton);
    const auto sent = link.sent.last<cmd::AddRoomLimit>();
    ASSERT_TRUE(sent);
    // Only the address range is sent: the account is empty and the MAC is empty.
    EXPECT_EQ(sent->target,
              (cmd::LimitTarget{"", {}, wireIpOf({10, 1, 2, 0}), wireIpOf({255, 255, 255, 0})}));
    // The kind was left at the default, so the limit is a mute.
    EXPECT_EQ(sent->kind, cmd::LimitKind::Mute);
}

TEST_F(KickChatterTest, RefusalsKeepTheDialogOpenOnTheFaultyField) {
    struct Case {
        QString mac;
        Ipv4Octets ip;
        std::string text;
        bool focusOnMac;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("00E04C6812A"), {0, 0, 0, 0}, "mac地址输入错误！", true},
        {QStringLiteral("00E04C6812AG"), {0, 0, 0, 0}, "请仅输入0..9,A..F之内的有效字符！", true},
        {QString(), {10, 1, 2, 3}, "IP地址段无效（IP和掩码进行“与”操作后的值应该等于IP）", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case has its own link and dialog, so every case starts with no packets and no
        // message boxes.
        test::RecordingAdminLink caseLink;
        AdminRequests caseRequests(caseLink);
        CKickChatter kick(caseRequests, 5, someone(), KickChatterMode::Chatter);
        kick.show();
        kick.activateWindow();
        kick.macEdit()->setText(c.mac);
        kick.ipEdit()->setOctets(c.ip);
        QTest::mouseClick(kick.okButton(), Qt::LeftButton);
        EXPECT_TRUE(kick.isVisible());
        EXPECT_TRUE(caseLink.sent.packets.empty());
        ASSERT_EQ(caseLink.boxes.shown.size(), 1u);
        EXPECT_EQ(caseLink.boxes.shown[0].text, c.text);
        const QWidget* focus = kick.focusWidget();
        EXPECT_EQ(focus == kick.macEdit(), c.focusOnMac);
        // The focus goes to the field at fault: the MAC edit, or the first address field.
        EXPECT_EQ(focus == kick.ipEdit()->field(0), !c.focusOnMac);
    }
}

TEST_F(KickChatterTest, TheMacEditTakesTwelveUpperCaseCharacters) {
    CKickChatter& kick = open(KickChatterMode::Mac);
    EXPECT_EQ(kick.focusWidget(), kick.macEdit());
    // Lower-case letters become capitals and characters beyond twelve are dropped: the 14 typed
    // keys leave "00E04C6812AB".
    QTest::keyClicks(kick.macEdit(), QStringLiteral("00e04c6812abcd"));
    EXPECT_EQ(kick.macEdit()->text(), QStringLiteral("00E04C6812AB"));
}

TEST(IpAddressEditTest, KeysMoveBetweenTheFourFields) {
    IpAddressEdit edit;
    edit.show();
    edit.activateWindow();
    edit.focusFirstField();
    // Three digits move on by themselves; a dot moves on after fewer.
    typeKeys(edit, QStringLiteral("1921687.5"));
    EXPECT_EQ(edit.octets(), (Ipv4Octets{192, 168, 7, 5}));
    EXPECT_EQ(edit.focusWidget(), edit.field(3));
    // Backspace in an empty field goes back to the end of the one before.
    edit.field(3)->clear();
    // Field 3 is already empty, so Backspace only moves the focus back to field 2.
    QTest::keyClick(edit.field(3), Qt::Key_Backspace);
    EXPECT_EQ(edit.focusWidget(), edit.field(2));
    // Field 2 holds "7", so this Backspace deletes that digit and leaves the field empty.
    QTest::keyClick(edit.field(2), Qt::Key_Backspace);
    EXPECT_EQ(edit.field(2)->text(), QString());
    // Values above 255 cannot be typed; an empty field counts as 0.
    QTest::keyClicks(edit.field(2), QStringLiteral("999"));
    // After "99", a third 9 would make 999, which is above 255, so it is refused.
    EXPECT_EQ(edit.field(2)->text(), QStringLiteral("99"));
    edit.field(1)->clear();
    EXPECT_EQ(edit.octets(), (Ipv4Octets{192, 0, 99, 0}));
    // Setting the address in wire form and reading it back gives the same value.
    edit.setWireIp(wireIpOf({10, 2, 3, 4}));
    EXPECT_EQ(edit.wireIp(), wireIpOf({10, 2, 3, 4}));
}

}  // namespace
}  // namespace chat
