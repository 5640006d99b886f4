#pragma once
// A box for a label number that lets a number past its range be typed whole and then refuses it
// aloud: a box that kept only the digits it could take would start on label 3 for 300, and the
// person would find out from the printout. Every dialog that asks for a start label uses it.
#include <QSpinBox>

#include <optional>

class TLabelNumberSpin : public QSpinBox {
public:
  using QSpinBox::QSpinBox;

protected:
  QValidator::State validate(QString& Text, int& Pos) const override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  static std::optional<long long> Typed(const QString& Text);
  std::optional<long long> OutOfRange() const;
  bool Refuse();
  void Tell();
};
