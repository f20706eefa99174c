/*
 * The room limits window. Two radios choose the kind, mute or login, and three sections list the
 * account, IP range and MAC limits, each with a LimitList and add and delete buttons; a section's
 * index is its List value. The constructor registers the window in the room limits slot; the first
 * show queries the current kind for roomId_, and the reply fills the three lists through
 * showRoomLimits. Each of add, delete and purge is followed by a new query so the lists show what
 * the server holds. done gives up the slot.
 */
#include "admin/dialogs/room_limit_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/admin_requests.h"
#include "admin/dialogs/kick_chatter.h"
#include "admin/dialogs/limit_list.h"
#include "admin/room_limit_rows.h"
#include "client/ports/prompt_port.h"
#include "util/widgets/modal_window.h"

namespace chat {

namespace {

// Per section: the group title, the list's columns, and the mode CKickChatter opens in from that
// section's add button.
struct SectionLook {
    const char* title;
    std::vector<LimitList::Column> columns;
    KickChatterMode addMode;
};

// In the order of CRoomLimit::List.
const std::array<SectionLook, 3>& sectionLooks() {
    // Built once; each index must match a List value, because the section loop and add cast
    // between them.
    static const std::array<SectionLook, 3> looks{{
        {"账号限制", {{"账号", 140}, {"时间", 160}}, KickChatterMode::Account},
        {"IP限制", {{"IP", 100}, {"掩码", 100}, {"时间", 120}}, KickChatterMode::IpRange},
        {"MAC限制", {{"MAC", 140}, {"时间", 160}}, KickChatterMode::Mac},
    }};
    return looks;
}

}  // namespace

CRoomLimit::CRoomLimit(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId,
                       bool systemAdmin, QWidget* parent)
    : QDialog(parent),
      requests_(requests),
      promptsOver_(std::move(promptsOver)),
      roomId_(roomId),
      mute_(new QRadioButton(QStringLiteral("禁言限制"), this)),
      forbidLogin_(new QRadioButton(QStringLiteral("登录限制"), this)),
      purge_(new QPushButton(QStringLiteral("清除所有过期的限制条件"), this)) {
    setWindowTitle(QStringLiteral("房间限制"));
    // Held from construction until done, so showRoomLimits has a receiver before the first query.
    slot_.emplace(requests.dialogSlots().roomLimits, *this);
    // Mute is the default, so the first query asks for mute limits.
    mute_->setChecked(true);

    // Two radios of an earlier design: present but hidden; a click only queries again.
    auto* scope = new QGroupBox(QStringLiteral("请选择查看规则"), this);
    auto* allRules = new QRadioButton(QStringLiteral("全部规则"), scope);
    auto* thisRoom = new QRadioButton(QStringLiteral("当前房间"), scope);
    auto* scopeLayout = new QHBoxLayout(scope);
    scopeLayout->addWidget(allRules);
    scopeLayout->addWidget(thisRoom);
    scope->hide();

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(mute_);
    kinds->addWidget(forbidLogin_);
    kinds->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addWidget(scope);
    // A click queries again with the kind then checked, even on a radio that was already checked.
    for (QRadioButton* radio : {mute_, forbidLogin_, allRules, thisRoom}) {
        connect(radio, &QRadioButton::clicked, this, &CRoomLimit::query);
    }

    for (size_t i = 0; i < sections_.size(); ++i) {
        const SectionLook& look = sectionLooks()[i];
        const auto which = static_cast<List>(i);
        auto* group = new QGroupBox(QString::fromUtf8(look.title), this);
        Section& part = sections_[i];
        part.list = new LimitList(look.columns, group);
        part.add = new QPushButton(QStringLiteral("添加"), group);
        part.remove = new QPushButton(QStringLiteral("删除"), group);
        // which is captured by value, so each section's buttons act on that section.
        connect(part.add, &QPushButton::clicked, this, [this, which] { add(which); });
        connect(part.remove, &QPushButton::clicked, this, [this, which] { remove(which); });
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(part.add);
        buttons->addWidget(part.remove);
        buttons->addStretch();
        auto* groupLayout = new QHBoxLayout(group);
        groupLayout->addWidget(part.list);
        groupLayout->addLayout(buttons);
        layout->addWidget(group);
    }
    // Only a system admin can purge.
    purge_->setEnabled(systemAdmin);
    // Kept from being the auto default, so Enter does not purge.
    purge_->setAutoDefault(false);
    connect(purge_, &QPushButton::clicked, this, &CRoomLimit::purge);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(purge_);
    bottom->addStretch();
    layout->addLayout(bottom);

    // Tab goes the way the window reads: the kinds, each list with its buttons, the purge.
    std::vector<QWidget*> order{mute_, forbidLogin_};
    for (const Section& part : sections_) {
        order.insert(order.end(), {part.list, part.add, part.remove});
    }
    order.push_back(purge_);
    // Chains each widget to the next one: kinds, then each section's list, add and delete, then
    // purge.
    for (size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    list(List::Accounts)->setFocus();
}

CRoomLimit::~CRoomLimit() = default;

cmd::LimitKind CRoomLimit::kind() const {
    // Any state other than mute checked means login limits.
    return mute_->isChecked() ? cmd::LimitKind::Mute : cmd::LimitKind::ForbidLogin;
}

LimitList* CRoomLimit::list(List which) const {
    return section(which).list;
}

QPushButton* CRoomLimit::addButton(List which) const {
    return section(which).add;
}

QPushButton* CRoomLimit::deleteButton(List which) const {
    return section(which).remove;
}

void CRoomLimit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // queried_ limits the automatic query to the first show.
    if (!queried_) {
        queried_ = true;
        // After the window shows, so that the prompt waits over it.
        QTimer::singleShot(0, this, &CRoomLimit::query);
    }
}

void CRoomLimit::query() {
    const std::unique_ptr<PromptPort> prompts = promptsOver_(this);
    requests_.queryRoomLimits(kind(), roomId_, *prompts);
    // The reply has filled the lists through the slot; the window may be gone by now.
}

void CRoomLimit::add(List which) {
    tekna::ModalWindow<CKickChatter> dialog(
        new CKickChatter(requests_, roomId_, ChatterRecord{},
                         sectionLooks()[static_cast<size_t>(which)].addMode, this));
    const std::optional<int> result = dialog.exec(this);
    // A dialog closed any other way, or no result at all, leaves the lists as they are.
    if (result == QDialog::Accepted) {
        query();
    }
}

void CRoomLimit::remove(List which) {
    const std::optional<LimitRow> row = list(which)->selectedRow();
    // With no row selected, a message is shown and nothing is deleted.
    if (!row) {
        requests_.link().messages().showMessage(kNothingSelected, tekna::MessageCaption::Empty,
                                                tekna::MessageIcon::None);
        return;
    }
    // Deleted under the kind checked now, which is the kind the lists were last queried with
    // unless the radios changed without a reply.
    requests_.deleteRoomLimit(kind(), roomId_, row->target);
    // Queried again so the deleted row disappears only once the server's list no longer holds it.
    query();
}

void CRoomLimit::purge() {
    requests_.clearExpiredRoomLimits();
    query();
}

void CRoomLimit::showRoomLimits(const RoomLimitList& limits) {
    // The reply is split into rows for roomId_, then each list is refilled; setRows drops any
    // previous selection.
    LimitRows rows = limitRowsFor(limits, roomId_);
    list(List::Accounts)->setRows(std::move(rows.accounts));
    list(List::IpRanges)->setRows(std::move(rows.ipRanges));
    list(List::Macs)->setRows(std::move(rows.macs));
}

void CRoomLimit::done(int result) {
    // Replies that come after the window closed are no longer its.
    slot_.reset();
    QDialog::done(result);
}

}  // namespace chat
