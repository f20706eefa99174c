#pragma once
// DlgSysNotify ("设置全服发送的系统消息"): the server-wide system message and how often it
// repeats, starting from what the main window shows now. The delete box stands for no message at
// all and greys the other fields. "确定" closes; the room menu's command then sends it.
#include <QDialog>

#include "admin/broadcast_texts.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace chat {

class IntervalUpDown;

class DlgSysNotify : public QDialog {
    Q_OBJECT

  public:
    explicit DlgSysNotify(const SystemNotice& current, QWidget* parent = nullptr);

    QLineEdit* textEdit() const { return text_; }
    IntervalUpDown* intervalEdit() const { return interval_; }
    QCheckBox* deleteBox() const { return delete_; }
    QPushButton* okButton() const { return ok_; }

    // What "确定" read; valid once the dialog was accepted.
    const SystemNotice& notice() const { return notice_; }
    // "确定": reads and closes.
    void confirm();

  private:
    // The text and the interval are usable exactly while the delete box is clear.
    void enableFields();

    QLineEdit* text_;
    IntervalUpDown* interval_;
    QCheckBox* delete_;
    QPushButton* ok_;
    SystemNotice notice_;
};

}  // namespace chat
