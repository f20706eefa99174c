#pragma once
// CRandomVIP ("服务端随机抽取VIP"): the server's draw of a room as it answered the query (command
// 62): minutes between draws, winners per draw, hours of VIP, and the period in which it runs.
// "确定" sets the draw (command 63) with the digest of the operation password, for the room the
// answer named.
#include <QDialog>

#include "protocol/commands/admin_blocks.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace chat {

class AdminRequests;

class CRandomVIP : public QDialog {
    Q_OBJECT

  public:
    CRandomVIP(AdminRequests& requests, const RandomVipDraw& reply, QWidget* parent = nullptr);

    QLineEdit* minutesEdit() const { return minutes_; }
    QLineEdit* winnersEdit() const { return winners_; }
    QLineEdit* hoursEdit() const { return hours_; }
    QDateEdit* startDatePicker() const { return startDate_; }
    QTimeEdit* startTimePicker() const { return startTime_; }
    QDateEdit* endDatePicker() const { return endDate_; }
    QTimeEdit* endTimePicker() const { return endTime_; }
    QLineEdit* passwordEdit() const { return password_; }
    QPushButton* okButton() const { return ok_; }

    // "确定": without a password the focus goes to its field and nothing is sent; otherwise the
    // draw is sent and the dialog closes with Accepted.
    void confirm();

  private:
    AdminRequests& requests_;
    RandomVipDraw reply_;
    QLineEdit* minutes_;
    QLineEdit* winners_;
    QLineEdit* hours_;
    QDateEdit* startDate_;
    QTimeEdit* startTime_;
    QDateEdit* endDate_;
    QTimeEdit* endTime_;
    QLineEdit* password_;
    QPushButton* ok_;
};

}  // namespace chat
