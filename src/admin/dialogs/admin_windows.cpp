/*
 * Routes a room's two administration menus either to AdminRequests and the main window directly,
 * or to modal windows parented to the room's page. Among the chatter entries, only mute is checked
 * with mayRunChatterCommand and only the VIP gift with mayGiveVip. The room entries, apart from
 * the three server notices, must pass mayRunRoomCommand before any window is built. The windows
 * that produce a result (account level, rolling message, system message) are read after exec
 * returns Accepted, and the matching request is sent from here rather than from the window.
 */
#include "admin/dialogs/admin_windows.h"

#include "admin/account_level.h"
#include "admin/admin_requests.h"
#include "admin/dialogs/dlg_chatter_info.h"
#include "admin/dialogs/dlg_period_info_setting.h"
#include "admin/dialogs/dlg_rights_manage.h"
#include "admin/dialogs/dlg_sys_notify.h"
#include "admin/dialogs/grant_room_admin.h"
#include "admin/dialogs/grant_room_owner.h"
#include "admin/dialogs/kick_chatter.h"
#include "admin/dialogs/put_affiche.h"
#include "admin/dialogs/room_access_rule.h"
#include "admin/dialogs/room_set.h"
#include "util/text_codec.h"
#include "util/widgets/modal_window.h"

namespace chat {

AdminWindows::AdminWindows(AdminWindowsContext context, int32_t roomId, QWidget* page)
    : context_(std::move(context)), roomId_(roomId), page_(page) {}

void AdminWindows::runChatterCommand(int command, ChatterRecord target) {
    AdminRequests& requests = context_.requests;
    switch (command) {
        case MenuCommand::kKick:
            // Kick acts at once without a window; the request gets the room id and the chatter's
            // record as the list holds it.
            requests.kick(roomId_, target);
            return;
        case MenuCommand::kMute:
            // When mayRunChatterCommand refuses mute, no window is built.
            if (requests.mayRunChatterCommand(command, roomId_, target)) {
                openMute(target);
            }
            return;
        case MenuCommand::kDetails:
            openDetails(target);
            return;
        case MenuCommand::kResetNickName:
            requests.resetNickname(roomId_, target);
            return;
        case MenuCommand::kRightsManagement:
            openAccountLevel(target);
            return;
        case MenuCommand::kVipGift:
            // The gift is handed to the main window only when mayGiveVip allows it for this
            // chatter; the random draw below goes out without any such check.
            if (requests.mayGiveVip(target)) {
                context_.mainWindow.postVipGift(roomId_, target);
            }
            return;
        case MenuCommand::kRandomVip:
            context_.mainWindow.postRandomVipDraw(roomId_);
            return;
        default:
            return;
    }
}

void AdminWindows::runRoomCommand(int command) {
    AdminRequests& requests = context_.requests;
    switch (command) {
        // These three notices skip the room command check and go to the server at once.
        case MenuCommand::kNotifyRoomList:
        case MenuCommand::kNotifyKeywords:
        case MenuCommand::kNotifyNickNames:
            requests.notifyServer(command, roomId_);
            return;
        default:
            break;
    }
    // Every other room entry must pass this check before its window is built.
    if (!requests.mayRunRoomCommand(command, roomId_)) {
        return;
    }
    switch (command) {
        case MenuCommand::kRoomLimits:
            openRoomLimits();
            return;
        case MenuCommand::kRoomProperties:
            openRoomSettings();
            return;
        case MenuCommand::kAccessRoles:
            openAccessRoles();
            return;
        case MenuCommand::kAffiche:
            openAnnouncement();
            return;
        case MenuCommand::kPeriodInfo:
            openRollingMessage();
            return;
        case MenuCommand::kSystemMessage:
            openSystemMessage();
            return;
        case MenuCommand::kRoomAdmins:
            openRoomAdmins();
            return;
        case MenuCommand::kRoomOwners:
            openRoomOwners();
            return;
        default:
            return;
    }
}

// --- Chatter menu ---

void AdminWindows::openMute(const ChatterRecord& target) {
    tekna::ModalWindow<CKickChatter> dialog(
        new CKickChatter(context_.requests, roomId_, target, KickChatterMode::Chatter, page_));
    dialog.exec(page_);
}

void AdminWindows::openDetails(const ChatterRecord& target) {
    tekna::ModalWindow<DlgChatterInfo> dialog(new DlgChatterInfo(target, page_));
    dialog.exec(page_);
}

void AdminWindows::openAccountLevel(const ChatterRecord& target) {
    tekna::ModalWindow<DlgRightsManage> dialog(new DlgRightsManage(
        context_.requests.link().messages(), QString::fromStdU16String(gbkToUtf16(target.account)),
        target.roleFlags, page_));
    // Nothing is sent when the window was cancelled or the boxes left the level as it was, because
    // newLevel keeps the old level until confirm succeeds.
    if (dialog.exec(page_) != QDialog::Accepted || dialog->newLevel() == dialog->oldLevel()) {
        return;
    }
    // The account as the chatter's record holds it, not as the dialog shows it.
    context_.requests.setAccountLevel(target.chatterId, target.account, dialog->newLevel());
}

// --- Room menu ---

void AdminWindows::openRoomLimits() {
    // Whether the user holds the system administrator bit is read once, as the window opens, and
    // passed into it.
    const bool systemAdmin =
        (context_.requests.link().accountLevel() & AccountLevel::kSystemAdmin) != 0;
    tekna::ModalWindow<CRoomLimit> dialog(
        new CRoomLimit(context_.requests, context_.promptsOver, roomId_, systemAdmin, page_));
    dialog.exec(page_);
}

void AdminWindows::openRoomSettings() {
    AdminRequests& requests = context_.requests;
    tekna::ModalWindow<CRoomSet> dialog(
        new CRoomSet(requests, requests.link().roomSettings(roomId_), page_));
    dialog.exec(page_);
}

void AdminWindows::openAccessRoles() {
    const RoomRecord* room = context_.requests.link().roomRecord(roomId_);
    // A room that the link does not know gives the window an empty name.
    const QString name = room != nullptr ? QString::fromStdU16String(room->name) : QString();
    tekna::ModalWindow<CRoomAccessRule> dialog(
        new CRoomAccessRule(context_.requests, context_.promptsOver, roomId_, name, page_));
    dialog.exec(page_);
}

void AdminWindows::openAnnouncement() {
    AdminRequests& requests = context_.requests;
    tekna::ModalWindow<CPutAffiche> dialog(
        new CPutAffiche(requests, roomId_, requests.link().announcement(roomId_), page_));
    dialog.exec(page_);
}

void AdminWindows::openRollingMessage() {
    AdminRequests& requests = context_.requests;
    const RoomRecord* room = requests.link().roomRecord(roomId_);
    // Without a room record, the window starts from a default-constructed RoomRecord's text and
    // interval.
    const RoomRecord described = room != nullptr ? *room : RoomRecord{};
    tekna::ModalWindow<DlgPeriodInfoSetting> dialog(new DlgPeriodInfoSetting(
        described.rollingMessage, described.rollingIntervalSeconds, page_));
    // The rolling message is sent only on Accepted, with the trimmed text and interval that the
    // dialog's confirm stored.
    if (dialog.exec(page_) == QDialog::Accepted) {
        const RollingMessageInput& input = dialog->input();
        requests.setRollingMessage(roomId_, input.intervalSeconds, input.text);
    }
}

void AdminWindows::openSystemMessage() {
    AdminRequests& requests = context_.requests;
    tekna::ModalWindow<DlgSysNotify> dialog(
        new DlgSysNotify(requests.link().systemNotice(), page_));
    // On Accepted, the notice is sent as the dialog built it. Its delete box yields an empty text
    // with interval 0.
    if (dialog.exec(page_) == QDialog::Accepted) {
        const SystemNotice& notice = dialog->notice();
        requests.setSystemMessage(notice.intervalSeconds, notice.text);
    }
}

void AdminWindows::openRoomAdmins() {
    tekna::ModalWindow<CGrantRoomAdmin> dialog(
        new CGrantRoomAdmin(context_.requests, context_.promptsOver, roomId_, roomName(), page_));
    dialog.exec(page_);
}

void AdminWindows::openRoomOwners() {
    tekna::ModalWindow<CGrantRoomOwner> dialog(
        new CGrantRoomOwner(context_.requests, context_.promptsOver, roomId_, roomName(), page_));
    dialog.exec(page_);
}

// The name is looked up each time, so a window gets the name the room list holds when it opens.
std::u16string AdminWindows::roomName() const {
    const RoomRecord* room = context_.requests.link().roomRecord(roomId_);
    return room != nullptr ? room->name : std::u16string();
}

}  // namespace chat
