#pragma once
// CRoomSet ("房间设置"): a room's basic rules — the speech interval, the longest message, the
// pictures per message, and whether pictures, text styles of the users' own and a code for the
// first speech are allowed — on a copy of the room's block. Max people is shown only. "确定"
// sends the copy with what the dialog changes (command 67); the room's rules change when the
// server answers with them.
#include <QDialog>

#include "protocol/commands/admin_blocks.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace chat {

class AdminRequests;

class CRoomSet : public QDialog {
    Q_OBJECT

  public:
    CRoomSet(AdminRequests& requests, const RoomSettingBlock& settings, QWidget* parent = nullptr);

    QLineEdit* maxPeopleEdit() const { return maxPeople_; }
    QLineEdit* speechIntervalEdit() const { return speechInterval_; }
    QLineEdit* maxCharactersEdit() const { return maxCharacters_; }
    QLineEdit* maxPicturesEdit() const { return maxPictures_; }
    QCheckBox* allowPicturesBox() const { return allowPictures_; }
    QCheckBox* allowTextStyleBox() const { return allowTextStyle_; }
    QCheckBox* verificationBox() const { return verification_; }
    QPushButton* okButton() const { return ok_; }

    // "确定": sends and closes.
    void confirm();

  private:
    AdminRequests& requests_;
    RoomSettingBlock settings_;
    QLineEdit* maxPeople_;
    QLineEdit* speechInterval_;
    QLineEdit* maxCharacters_;
    QLineEdit* maxPictures_;
    QCheckBox* allowPictures_;
    QCheckBox* allowTextStyle_;
    QCheckBox* verification_;
    QPushButton* ok_;
};

}  // namespace chat
