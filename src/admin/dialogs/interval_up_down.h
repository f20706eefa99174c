#pragma once
// IntervalUpDown: an interval in seconds typed as digits, with the arrows of an up-down control
// that step it within 0 to 32767. A value typed outside that range is kept as typed.
#include <QAbstractSpinBox>

namespace chat {

class IntervalUpDown : public QAbstractSpinBox {
    Q_OBJECT

  public:
    explicit IntervalUpDown(QWidget* parent = nullptr);

    void setText(const QString& digits);

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    int64_t value() const;
};

}  // namespace chat
