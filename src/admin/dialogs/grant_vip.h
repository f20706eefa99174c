#pragma once
// CGrantVIP ("赠与临时VIP"): a system administrator gives an ordinary chatter VIP for a number of
// hours. The chatter's account is shown for the eye only: the gift goes to the account of the
// chatter's record, whatever is typed into its field. The operation password leaves the program
// only as its digest (command 59).
#include <QDialog>

#include "protocol/commands/chatter_record.h"

class QLineEdit;
class QPushButton;

namespace chat {

class AdminRequests;

class CGrantVIP : public QDialog {
    Q_OBJECT

  public:
    CGrantVIP(AdminRequests& requests, int32_t roomId, const ChatterRecord& chatter,
              QWidget* parent = nullptr);

    QLineEdit* idEdit() const { return id_; }
    QLineEdit* hoursEdit() const { return hours_; }
    QLineEdit* passwordEdit() const { return password_; }
    QPushButton* okButton() const { return ok_; }

    // "确定": without a password the focus goes to its field and nothing is sent; otherwise the
    // gift is sent and the dialog closes with Accepted.
    void confirm();

  private:
    AdminRequests& requests_;
    int32_t roomId_;
    ChatterRecord chatter_;
    QLineEdit* id_;
    QLineEdit* hours_;
    QLineEdit* password_;
    QPushButton* ok_;
};

}  // namespace chat
