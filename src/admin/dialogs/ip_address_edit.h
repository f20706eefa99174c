#pragma once
// IpAddressEdit: the IP address control as users know it: one box with four fields of up to three
// digits (0-255) between dots. Typing the third digit or a dot moves on to the next field,
// Backspace in an empty field and the arrow keys at a field's edge move between fields, and an
// empty field counts as 0.
#include <QFrame>

#include <array>

#include "admin/address_text.h"

class QLineEdit;

namespace chat {

class IpAddressEdit : public QFrame {
    Q_OBJECT

  public:
    explicit IpAddressEdit(QWidget* parent = nullptr);

    Ipv4Octets octets() const;
    void setOctets(const Ipv4Octets& octets);
    // As a wire u32 (the first octet in the lowest byte).
    uint32_t wireIp() const { return wireIpOf(octets()); }
    void setWireIp(uint32_t ip) { setOctets(octetsOfWireIp(ip)); }

    QLineEdit* field(int index) const { return fields_[static_cast<size_t>(index)]; }
    // Puts the caret into the first field.
    void focusFirstField();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int indexOf(const QObject* field) const;
    void focusField(int index, bool atEnd);

    std::array<QLineEdit*, 4> fields_{};
};

}  // namespace chat
