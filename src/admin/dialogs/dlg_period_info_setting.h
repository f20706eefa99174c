#pragma once
// DlgPeriodInfoSetting ("设置本房间定时播放的系统消息"): a room's rolling message and how often it
// repeats, starting from the room's description. "确定" trims the text (and shows it trimmed) and
// closes; the room menu's command then sends it. The list of messages and its three buttons are
// shown disabled: the room has one rolling message.
#include <QDialog>

#include "admin/broadcast_texts.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace chat {

class IntervalUpDown;

class DlgPeriodInfoSetting : public QDialog {
    Q_OBJECT

  public:
    DlgPeriodInfoSetting(const std::u16string& text, uint32_t intervalSeconds,
                         QWidget* parent = nullptr);

    QLineEdit* textEdit() const { return text_; }
    IntervalUpDown* intervalEdit() const { return interval_; }
    QTreeWidget* messageList() const { return list_; }
    QPushButton* okButton() const { return ok_; }

    // What "确定" read; valid once the dialog was accepted.
    const RollingMessageInput& input() const { return input_; }
    // "确定": reads, trims and closes.
    void confirm();

  private:
    QLineEdit* text_;
    IntervalUpDown* interval_;
    QTreeWidget* list_;
    QPushButton* ok_;
    RollingMessageInput input_;
};

}  // namespace chat
