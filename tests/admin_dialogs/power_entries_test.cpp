// The menu entries that lead to the VIP gifts, the account level, the room's administrators and
// its owners: each checks again when it runs, opens its window with the room as it is, and sends
// what the window decided.
#include "admin/dialogs/admin_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "admin/account_level.h"
#include "admin/dialogs/dlg_rights_manage.h"
#include "admin/dialogs/grant_room_admin.h"
#include "admin/dialogs/grant_room_owner.h"
#include "admin_dialog_rig.h"
#include "modal_steps.h"

namespace chat {
namespace {

using namespace AccountLevel;

// The room that the windows and the link's room facts all refer to.
constexpr int32_t kRoom = 5;

// The main window's side of the VIP entries, recorded.
class RecordingMainWindow : public AdminMainWindow {
  public:
    // Records the room and account of each gift instead of sending anything.
    void postVipGift(int32_t roomId, const ChatterRecord& chatter) override {
        gifts.emplace_back(roomId, chatter.account);
    }
    void postRandomVipDraw(int32_t roomId) override { draws.push_back(roomId); }

    std::vector<std::pair<int32_t, std::string>> gifts;
    std::vector<int32_t> draws;
};

// A chatter with id 42 and the given role flags; the id and account are what the level command is
// expected to carry.
ChatterRecord chatter(uint32_t roles, std::string account = "player") {
    ChatterRecord record;
    record.chatterId = 42;
    record.account = std::move(account);
    record.roleFlags = roles;
    return record;
}

class PowerEntriesTest : public ::testing::Test, protected test::AdminDialogRig {
  protected:
    // The link reports the room that `AdminWindows` was built for, with the name the opened
    // windows are expected to show. The page is shown so that it can act as their parent.
    void SetUp() override {
        link.factsRoom = kRoom;
        link.room.roomId = kRoom;
        link.room.name = u"客服中心";
        page.show();
    }

    // True if any top-level window other than the page is visible.
    bool anyWindowOpen() const {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != &page && window->isVisible()) {
                return true;
            }
        }
        return false;
    }

    RecordingMainWindow mainWindow;
    QWidget page;
    // The entries send through `requests`, hand VIP work to `mainWindow`, and use `page` as the
    // parent of the windows they open.
    AdminWindows windows{{requests, mainWindow, recordingPrompts()}, kRoom, &page};
};

TEST_F(PowerEntriesTest, VipGiftOnAnyRoleIsRefusedAndOpensNothing) {
    for (const uint32_t roles : {kVip, kCustomerService, kSystemAdmin, kCompanyStaff, kInstructor,
                                 kRoomOwner, kRoomAdmin}) {
        windows.runChatterCommand(MenuCommand::kVipGift, chatter(roles));
    }
    // One refusal for each of the seven roles, each one a captioned error.
    ASSERT_EQ(link.captioned.size(), 7u);
    for (const auto& refusal : link.captioned) {
        EXPECT_EQ(refusal.text, "普通用户才能赠与VIP");
        EXPECT_EQ(refusal.caption, "错误！");
        EXPECT_EQ(refusal.icon, tekna::MessageIcon::Error);
    }
    EXPECT_TRUE(mainWindow.gifts.empty());
    EXPECT_FALSE(anyWindowOpen());
    EXPECT_TRUE(link.sent.packets.empty());

    // An ordinary chatter's gift and the draw go to the main window.
    windows.runChatterCommand(MenuCommand::kVipGift, chatter(0));
    windows.runChatterCommand(MenuCommand::kRandomVip, chatter(kVip));
    EXPECT_EQ(mainWindow.gifts, (std::vector<std::pair<int32_t, std::string>>{{kRoom, "player"}}));
    EXPECT_EQ(mainWindow.draws, std::vector<int32_t>{kRoom});
    EXPECT_EQ(link.captioned.size(), 7u);
}

TEST_F(PowerEntriesTest, AccountLevelIsSentOnlyWhenItChangedWithTheRecordsAccount) {
    struct Case {
        const char* name;
        uint32_t roles;
        std::function<void(DlgRightsManage&)> act;
        std::optional<uint32_t> sent;
    };
    // Accepts the dialog as it was opened.
    const auto ok = [](DlgRightsManage& dialog) { dialog.okButton()->click(); };
    const std::vector<Case> cases = {
        {"unchanged", kCustomerService, ok, std::nullopt},
        {"instructor added", kCustomerService,
         [](DlgRightsManage& dialog) {
             dialog.box(3)->click();
             dialog.okButton()->click();
         },
         kCustomerService | kInstructor},
        {"cancelled", kCustomerService,
         [](DlgRightsManage& dialog) {
             dialog.box(3)->click();
             dialog.reject();
         },
         std::nullopt},
        // The boxes hold no VIP bit: a VIP's level always changes.
        {"VIP", kVip, ok, 0u},
        {"room owner", kRoomOwner | kSystemAdmin, ok, kSystemAdmin},
    };
    for (const Case& c : cases) {
        // Packets are cleared per case so that "nothing sent" can be checked on its own.
        link.sent.packets.clear();
        // The entry runs the dialog modally, so the steps are scheduled before the call; they run
        // from inside its loop.
        test::whenOpen<DlgRightsManage>([&](DlgRightsManage& dialog) {
            EXPECT_EQ(dialog.accountEdit()->text(), QStringLiteral("player")) << c.name;
            c.act(dialog);
        });
        windows.runChatterCommand(MenuCommand::kRightsManagement, chatter(c.roles));
        if (!c.sent) {
            EXPECT_TRUE(link.sent.packets.empty()) << c.name;
            continue;
        }
        // The level is sent with the chatter's id and account and the new level from the dialog.
        EXPECT_EQ(link.sent.last<cmd::SetAccountLevel>(),
                  (cmd::SetAccountLevel{42, "player", *c.sent}))
            << c.name;
    }
}

TEST_F(PowerEntriesTest, AdministratorsAndOwnersOpenForWhoMayHaveThemNow) {
    // Neither owner nor system administrator any more: nothing opens.
    windows.runRoomCommand(MenuCommand::kRoomAdmins);
    windows.runRoomCommand(MenuCommand::kRoomOwners);
    EXPECT_FALSE(anyWindowOpen());
    EXPECT_TRUE(link.sent.packets.empty());

    // Being the room owner opens the administrators window only.
    link.facts.myOwner = true;
    QString adminsRoom;
    test::whenOpen<CGrantRoomAdmin>([&](CGrantRoomAdmin& admins) {
        adminsRoom = admins.roomNameEdit()->text();
        // Rejecting sends nothing more, but the query (78) was already sent when the window
        // showed.
        admins.reject();
    });
    windows.runRoomCommand(MenuCommand::kRoomAdmins);
    EXPECT_EQ(adminsRoom, QStringLiteral("客服中心"));
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{78});
    windows.runRoomCommand(MenuCommand::kRoomOwners);  // the owner is no system administrator
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{78});

    // The facts are reset so that only the system administrator flag holds, which is the one that
    // opens the owners window.
    link.facts = {};
    link.facts.mySys = true;
    QString ownersRoom;
    test::whenOpen<CGrantRoomOwner>([&](CGrantRoomOwner& owners) {
        ownersRoom = owners.roomNameEdit()->text();
        owners.reject();
    });
    windows.runRoomCommand(MenuCommand::kRoomOwners);
    EXPECT_EQ(ownersRoom, QStringLiteral("客服中心"));
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{78, 81}));
}

}  // namespace
}  // namespace chat
