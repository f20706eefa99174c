// The room administrators window and the rights grant it opens: the rows of the answer, rows
// added and renamed in place, the two refusals, the difference that "确定" sends, and the rights
// stream of the grant.
#include "admin/dialogs/grant_room_admin.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "admin/dialogs/grant_right.h"
#include "admin_dialog_rig.h"
#include "modal_steps.h"

namespace chat {
namespace {

// The room id that each window is opened for and that every command is expected to carry.
constexpr int32_t kRoom = 5;
// The command number of the administrators query that the window sends when it shows. When nothing
// else is sent, the command list holds only this number.
constexpr uint16_t kAdminsQuery = 78;

// Packs each value as four bytes, lowest byte first. For example, 5 becomes 05 00 00 00 and -1
// becomes FF FF FF FF, which is the form expected for the rights stream.
std::vector<uint8_t> stream(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (const int32_t value : values) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        }
    }
    return bytes;
}

// The rig provides `requests`, the recording `link` and the prompts that the windows are built
// with.
class GrantRoomAdminTest : public ::testing::Test, protected test::AdminDialogRig {
  protected:
    // `processEvents` lets the window send its query once it is shown. The answer is then
    // delivered through the slot that the window registered: "boss" as room owner and "helper" as
    // administrator.
    CGrantRoomAdmin& open() {
        window = std::make_unique<CGrantRoomAdmin>(requests, recordingPrompts(), kRoom, u"大厅");
        window->show();
        window->activateWindow();
        QCoreApplication::processEvents();
        link.adminSlots.roomAdmins->showRoomAdmins(
            {{"boss", AccountLevel::kRoomOwner}, {"helper", AccountLevel::kRoomAdmin}});
        return *window;
    }

    // Reads one column of the top-level rows in display order; column 1 holds the level name.
    QStringList rows(int column = 0) const {
        QStringList texts;
        for (int i = 0; i < window->list()->topLevelItemCount(); ++i) {
            texts.append(window->list()->topLevelItem(i)->text(column));
        }
        return texts;
    }
    // The match must be exact and unique. A failed `ASSERT` only returns from this helper, so the
    // calling test goes on but is marked failed.
    void select(const QString& account) {
        const auto found = window->list()->findItems(account, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        window->list()->setCurrentItem(found.front());
    }
    // "添加", then what the user types into the new row's name before Enter (or Esc).
    void addRow(const QString& typed, Qt::Key end = Qt::Key_Return) {
        QTest::mouseClick(window->addButton(), Qt::LeftButton);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
        // Ctrl+A selects the new row's placeholder text, so the typed name replaces it instead of
        // being appended to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, end);
        QCoreApplication::processEvents();  // the edit ends in a queued call
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Collects the texts of every message box shown so far, in the order they appeared.
    std::vector<std::string> refusals() const {
        std::vector<std::string> texts;
        for (const auto& shown : link.boxes.shown) {
            texts.push_back(shown.text);
        }
        return texts;
    }

    std::unique_ptr<CGrantRoomAdmin> window;
};

TEST_F(GrantRoomAdminTest, AsksOnceItShowsAndListsTheAnswer) {
    CGrantRoomAdmin& admins = open();
    EXPECT_EQ(admins.windowTitle(), QStringLiteral("授与房间管理员"));
    EXPECT_EQ(admins.roomNameEdit()->text(), QStringLiteral("大厅"));
    EXPECT_EQ(link.sent.last<cmd::QueryRoomAdmins>(), cmd::QueryRoomAdmins{kRoom});
    // While it waits for the answer, the window shows a waiting prompt that can be cancelled.
    EXPECT_EQ(link.ownPrompts.shown, std::vector<std::string>{"正在与服务通讯，请稍候…… [cancel]"});
    EXPECT_EQ(admins.list()->headerItem()->text(0), QStringLiteral("账号"));
    EXPECT_EQ(admins.list()->columnWidth(0), 120);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("boss"), QStringLiteral("helper")}));
    EXPECT_EQ(rows(1), (QStringList{QStringLiteral("房主"), QStringLiteral("管理员")}));
    // Unchanged, "确定" sends nothing.
    click(admins.okButton());
    // The rows match the answer, so no add or delete command follows the query.
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{kAdminsQuery});
    EXPECT_EQ(admins.result(), QDialog::Accepted);
    // Once closed, the window has released its answer slot.
    EXPECT_FALSE(link.adminSlots.roomAdmins);
}

TEST_F(GrantRoomAdminTest, RemovingAnAdministratorAndAddingTheNameBackSendsNothing) {
    CGrantRoomAdmin& admins = open();
    select(QStringLiteral("helper"));
    // The selected row goes away locally; nothing is sent until "确定".
    click(admins.deleteButton());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("boss")});
    // Nothing is selected after a deletion: a second "删除" deletes nothing.
    click(admins.deleteButton());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("boss")});

    addRow(QStringLiteral("helper"));
    // New rows go to the top of the list.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("helper"), QStringLiteral("boss")}));
    click(admins.okButton());
    // The final rows equal the answer's rows, so deleting "helper" and adding the name back cancel
    // out and nothing is sent.
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{kAdminsQuery});
}

TEST_F(GrantRoomAdminTest, SendsTheRowsThatChangedAndNotAnUneditedNewRow) {
    CGrantRoomAdmin& admins = open();
    // The placeholder row stays in the list but is never sent.
    addRow(QStringLiteral("ignored"), Qt::Key_Escape);  // the edit is given up: "<新管理员>" stays
    EXPECT_TRUE(admins.isVisible());
    // The typed name keeps its spaces in the list, but the add command carries it trimmed as
    // "new_one".
    addRow(QStringLiteral(" new_one "));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral(" new_one "), QStringLiteral("<新管理员>"),
                                   QStringLiteral("boss"), QStringLiteral("helper")}));
    select(QStringLiteral("helper"));
    click(admins.deleteButton());
    click(admins.okButton());
    // One add (84) and one delete (85) follow the query, with the add first in this case.
    EXPECT_EQ(link.sent.commands(), (std::vector<uint16_t>{kAdminsQuery, 84, 85}));
    EXPECT_EQ(*readPacket<cmd::AddRoomAdmin>(link.sent.packets[1]),
              (cmd::AddRoomAdmin{kRoom, "new_one"}));
    EXPECT_EQ(*readPacket<cmd::DeleteRoomAdmin>(link.sent.packets[2]),
              (cmd::DeleteRoomAdmin{kRoom, "helper"}));
}

TEST_F(GrantRoomAdminTest, OwnersAreNotDeletedAndOnlyAdministratorsGetRights) {
    CGrantRoomAdmin& admins = open();
    // "boss" is a room owner, so "删除" is refused and "权限" on the same row is refused too.
    select(QStringLiteral("boss"));
    click(admins.deleteButton());
    click(admins.rightsButton());
    addRow(QStringLiteral("newcomer"));
    // A row added in this session is not yet an administrator, so the rights grant is refused for
    // it as well.
    select(QStringLiteral("newcomer"));
    click(admins.rightsButton());
    EXPECT_EQ(refusals(),
              (std::vector<std::string>{"该账号是房主,不允许删除!", "选中用户不是房间管理员",
                                        "选中用户不是房间管理员"}));
    EXPECT_EQ(link.boxes.shown[0].icon, tekna::MessageIcon::Error);
    // Three rows remain: "newcomer", "boss" and "helper". The refused deletion removed nothing.
    EXPECT_EQ(rows().size(), 3);
    // Without a selection neither button does anything.
    admins.list()->clearSelection();
    click(admins.deleteButton());
    click(admins.rightsButton());
    // No new message box appeared after the selection was cleared.
    EXPECT_EQ(refusals().size(), 3u);
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{kAdminsQuery});
}

TEST_F(GrantRoomAdminTest, EscClosesWithoutSending) {
    CGrantRoomAdmin& admins = open();
    select(QStringLiteral("helper"));
    click(admins.deleteButton());
    // Esc rejects the dialog, which drops the pending deletion.
    QTest::keyClick(&admins, Qt::Key_Escape);
    EXPECT_EQ(admins.result(), QDialog::Rejected);
    EXPECT_FALSE(admins.isVisible());
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{kAdminsQuery});
}

TEST_F(GrantRoomAdminTest, RightsOfTheSelectedAdministratorAreGrantedOverTheWindow) {
    CGrantRoomAdmin& admins = open();
    bool granted = false;
    // The rights window runs a modal loop, so the steps must be scheduled before the click that
    // opens it; they then run from inside that loop.
    test::whenOpen<CGrantRight>([&](CGrantRight& grant) {
        EXPECT_EQ(grant.windowTitle(), QStringLiteral("授与权限"));
        EXPECT_EQ(grant.accountEdit()->text(), QStringLiteral("helper"));
        EXPECT_FALSE(grant.accountEdit()->isEnabled());
        // The grant window asks for the rights of the selected account in this room.
        EXPECT_EQ(link.sent.last<cmd::QueryUserRights>(), (cmd::QueryUserRights{kRoom, "helper"}));
        RightsList rights;
        // Right 10003 in this room checks box 3 (as the next test shows), and box 0 is checked on
        // top of it.
        rights.grant(10003, kRoom);
        link.adminSlots.rightsGrant->showUserRights({11, 22, "helper", kRoom}, rights);
        grant.box(0)->setChecked(true);
        QTest::mouseClick(grant.okButton(), Qt::LeftButton);
        granted = true;
    });
    select(QStringLiteral("helper"));
    click(admins.rightsButton());
    // Fails if the grant window never opened; `whenOpen` then also closes the modal window that
    // was stuck.
    ASSERT_TRUE(granted);
    const auto sent = link.sent.last<cmd::SetUserRights>();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->block, (UserRightsBlock{11, 22, "helper", kRoom}));
    // The stream starts with the room and lists 10000 (box 0) before 10003, followed by 0 and then
    // -1.
    EXPECT_EQ(sent->rightsStream, stream({kRoom, 10000, 10003, 0, -1}));
    // Closing the grant leaves the administrators window open, and the grant's slot is released.
    EXPECT_TRUE(admins.isVisible());
    EXPECT_FALSE(link.adminSlots.rightsGrant);
}

// Opens the rights grant directly for "helper" in room 5, without the administrators window.
class GrantRightTest : public ::testing::Test, protected test::AdminDialogRig {
  protected:
    CGrantRight& open() {
        window = std::make_unique<CGrantRight>(requests, recordingPrompts(), kRoom, "helper");
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }
    std::unique_ptr<CGrantRight> window;
};

TEST_F(GrantRightTest, AnswerChecksTheRightsOfThisRoomAndNoBoxSendsMinusOneOnly) {
    CGrantRight& grant = open();
    // Command 80 is the rights query that the grant sends once it shows.
    EXPECT_EQ(link.sent.commands(), std::vector<uint16_t>{80});
    RightsList rights;
    rights.grant(10003, kRoom);
    rights.grant(10007, kRoom);
    // A right granted for room 6 does not check any box in a window for room 5.
    rights.grant(10000, 6);
    link.adminSlots.rightsGrant->showUserRights({11, 22, "helper", kRoom}, rights);
    for (size_t i = 0; i < kRightBoxes.size(); ++i) {
        // Rights 10003 and 10007 check boxes 3 and 7, so in these cases box i stands for right
        // 10000 + i.
        EXPECT_EQ(grant.box(i)->isChecked(), i == 3 || i == 7) << i;
        EXPECT_EQ(grant.box(i)->text().toStdString(), kRightBoxes[i].text);
    }

    grant.box(3)->setChecked(false);
    grant.box(7)->setChecked(false);
    QTest::mouseClick(grant.okButton(), Qt::LeftButton);
    const auto sent = link.sent.last<cmd::SetUserRights>();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->block, (UserRightsBlock{11, 22, "helper", kRoom}));
    // With every box cleared, the stream holds only -1; the room id is left out as well.
    EXPECT_EQ(sent->rightsStream, stream({-1}));
    // The whole packet is 164 bytes with this one-value stream.
    EXPECT_EQ(link.sent.packets.back().size(), 164u);
}

}  // namespace
}  // namespace chat
