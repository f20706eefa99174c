#pragma once
// DlgChatterInfo ("用户信息"): one chatter's account, nickname, IP and MAC, read-only, each with a
// button that copies it to the clipboard.
#include <QDialog>

#include <array>

#include "protocol/commands/chatter_record.h"

class QLineEdit;
class QPushButton;

namespace chat {

class DlgChatterInfo : public QDialog {
    Q_OBJECT

  public:
    enum Field { Account, Nickname, Ip, Mac };
    // The longest text a copy button takes from its field.
    static constexpr int kMostCopiedUnits = 255;

    explicit DlgChatterInfo(const ChatterRecord& chatter, QWidget* parent = nullptr);

    QLineEdit* field(Field which) const { return fields_[which]; }
    QPushButton* copyButton(Field which) const { return copyButtons_[which]; }
    // The copy button's action: an empty field leaves the clipboard alone.
    void copy(Field which);

  private:
    std::array<QLineEdit*, 4> fields_{};
    std::array<QPushButton*, 4> copyButtons_{};
};

}  // namespace chat
