#pragma once
// CRoomLimit ("房间限制"): a room's black list of one kind (mute or forbid login) in three lists
// (accounts, IP ranges, MACs), with "添加" and "删除" for each and, for system administrators, the
// purge of expired restrictions. Every change is followed by a fresh query; the reply (73)
// reaches the window through the chat client's room limits slot, which the window holds while it
// is open.
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "admin/dialogs/prompts_over.h"
#include "admin/kick_chatter_form.h"
#include "client/admin_dialog_slots.h"

class QPushButton;
class QRadioButton;

namespace chat {

class AdminRequests;
class LimitList;
class PromptPort;

class CRoomLimit : public QDialog, public RoomLimitsDialog {
    Q_OBJECT

  public:
    enum class List { Accounts, IpRanges, Macs };
    static constexpr std::string_view kNothingSelected = "请选择一个待删除的条件!";

    // `systemAdmin`: the purge is offered. The first query goes out once the window shows.
    CRoomLimit(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId, bool systemAdmin,
               QWidget* parent = nullptr);
    ~CRoomLimit() override;

    cmd::LimitKind kind() const;
    LimitList* list(List which) const;
    QPushButton* addButton(List which) const;
    QPushButton* deleteButton(List which) const;
    QPushButton* purgeButton() const { return purge_; }
    QRadioButton* muteRadio() const { return mute_; }
    QRadioButton* forbidLoginRadio() const { return forbidLogin_; }

    // Sends the query for the kind shown and waits for the reply, unless a prompt is open.
    void query();
    // "添加": the mute and ban dialog for one kind of identifier; a fresh query when it was sent.
    void add(List which);
    // "删除": the selected row's restriction, then a fresh query.
    void remove(List which);
    // "清除所有过期的限制条件".
    void purge();

    // Reply 73.
    void showRoomLimits(const RoomLimitList& limits) override;

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Section {
        LimitList* list = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
    };
    const Section& section(List which) const { return sections_[static_cast<size_t>(which)]; }

    AdminRequests& requests_;
    PromptsOver promptsOver_;
    int32_t roomId_;
    std::optional<DialogSlot<RoomLimitsDialog>::Hold> slot_;
    QRadioButton* mute_;
    QRadioButton* forbidLogin_;
    std::array<Section, 3> sections_;
    QPushButton* purge_;
    bool queried_ = false;
};

}  // namespace chat
