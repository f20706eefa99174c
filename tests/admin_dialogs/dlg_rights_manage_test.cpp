// The account-level window: its boxes from the old level, the system administrator's box that
// cannot be cleared, the account it requires, and the new level it decides.
#include "admin/dialogs/dlg_rights_manage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "admin/account_level.h"
#include "support/recording_messages.h"

namespace chat {
namespace {

using namespace AccountLevel;

// Each test gets a new fixture, so the recorded messages start empty and any earlier window is
// gone.
class DlgRightsManageTest : public ::testing::Test {
  protected:
    // Replaces any earlier window with a new one. It is shown and activated so that checks of
    // `focusWidget()` and real mouse clicks act on a live window.
    DlgRightsManage& open(const QString& account, uint32_t level) {
        window = std::make_unique<DlgRightsManage>(messages, account, level);
        window->show();
        window->activateWindow();
        return *window;
    }
    // Presses "确定" with a real click, so the dialog's own checks run before it accepts.
    void confirm() { QTest::mouseClick(window->okButton(), Qt::LeftButton); }

    // The dialog reports refusals through this recorder; the `shown` list is what the tests
    // compare.
    test::RecordingMessages messages;
    std::unique_ptr<DlgRightsManage> window;
};

TEST_F(DlgRightsManageTest, SystemAdministratorsBoxIsCheckedDisabledAndKept) {
    // The old level carries the VIP bit as well, and no box stands for VIP.
    DlgRightsManage& rights = open(QStringLiteral("chief"), kSystemAdmin | kVip);
    EXPECT_EQ(rights.windowTitle(), QStringLiteral("权限管理"));
    EXPECT_FALSE(rights.accountEdit()->isEnabled());
    EXPECT_EQ(rights.box(1)->text(), QStringLiteral("系统管理员(&M)"));
    EXPECT_TRUE(rights.box(1)->isChecked());
    EXPECT_FALSE(rights.box(1)->isEnabled());
    // Only box 1 is locked; the other three follow the old level (all unset here) and stay
    // editable.
    for (const size_t other : {0u, 2u, 3u}) {
        EXPECT_FALSE(rights.box(other)->isChecked());
        EXPECT_TRUE(rights.box(other)->isEnabled());
    }
    // Checking box 3 adds the instructor bit to the level that "确定" reports.
    rights.box(3)->click();
    confirm();
    EXPECT_EQ(rights.result(), QDialog::Accepted);
    // VIP is not one of the boxes: the level counts as changed even without the instructor.
    EXPECT_EQ(rights.newLevel(), kSystemAdmin | kInstructor);
    EXPECT_EQ(rights.oldLevel(), kSystemAdmin | kVip);
}

TEST_F(DlgRightsManageTest, AccountIsRequiredAndMadeAnAccount) {
    // An empty account leaves the account edit editable. A room-owner bit has no box, so it is not
    // carried over into the new level.
    DlgRightsManage& rights = open(QString(), kCustomerService | kRoomOwner);
    EXPECT_TRUE(rights.accountEdit()->isEnabled());
    EXPECT_EQ(rights.accountEdit()->maxLength(), 64);
    EXPECT_TRUE(rights.box(0)->isChecked());
    // Three spaces count as no account. The refusal leaves the window open, keeps `newLevel()`
    // equal to `oldLevel()` and puts the focus back on the account.
    QTest::keyClicks(rights.accountEdit(), QStringLiteral("   "));
    confirm();
    EXPECT_EQ(messages.shown,
              (std::vector<test::ShownMessage>{
                  {"请提供用户帐号", tekna::MessageCaption::None, tekna::MessageIcon::Error}}));
    EXPECT_TRUE(rights.isVisible());
    EXPECT_EQ(rights.newLevel(), rights.oldLevel());
    EXPECT_EQ(rights.focusWidget(), rights.accountEdit());

    // The keys are added after the three spaces. The expected text "player_one" shows that the
    // account is trimmed and lower-cased before it is accepted.
    QTest::keyClicks(rights.accountEdit(), QStringLiteral("Player_One "));
    confirm();
    EXPECT_EQ(rights.accountEdit()->text(), QStringLiteral("player_one"));
    EXPECT_EQ(rights.result(), QDialog::Accepted);
    // Only box 0 (customer service) is set, so the room-owner bit of the old level is dropped.
    EXPECT_EQ(rights.newLevel(), kCustomerService);
}

}  // namespace
}  // namespace chat
