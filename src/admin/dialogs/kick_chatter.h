#pragma once
// CKickChatter ("踢出聊天者"): mutes a chatter or forbids the login until a given time, by account,
// MAC and IP range. Opened from the chatter menu's mute entry with the chatter's record (all
// three filled), and as the room limits window's "添加" with one of them (KickChatterMode). Its
// "确定" sends command 69 and closes with Accepted; what the user typed wrong keeps it open with
// the focus on the faulty field.
#include <QDialog>

#include "admin/kick_chatter_form.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace chat {

class AdminRequests;
class IpAddressEdit;

class CKickChatter : public QDialog {
    Q_OBJECT

  public:
    CKickChatter(AdminRequests& requests, int32_t roomId, const ChatterRecord& chatter,
                 KickChatterMode mode, QWidget* parent = nullptr);

    QDateEdit* datePicker() const { return date_; }
    QTimeEdit* timePicker() const { return time_; }
    QLineEdit* accountEdit() const { return account_; }
    QLineEdit* macEdit() const { return mac_; }
    IpAddressEdit* ipEdit() const { return ip_; }
    IpAddressEdit* maskEdit() const { return mask_; }
    QRadioButton* muteRadio() const { return mute_; }
    QRadioButton* forbidLoginRadio() const { return forbidLogin_; }
    QPushButton* okButton() const { return ok_; }

    // "确定": sends and closes, or tells what is wrong and stays open.
    void confirm();

  private:
    KickChatterInput input() const;
    void focus(KickChatterField field);

    AdminRequests& requests_;
    int32_t roomId_;
    QDateEdit* date_;
    QTimeEdit* time_;
    QLineEdit* account_;
    QLineEdit* mac_;
    IpAddressEdit* ip_;
    IpAddressEdit* mask_;
    QRadioButton* mute_;
    QRadioButton* forbidLogin_;
    QPushButton* ok_;
};

}  // namespace chat
