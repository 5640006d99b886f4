#pragma once
// Number settings of a typed edit: the saved number, the range, free or fixed decimals, and the
// keystroke editor that keeps the text a well-formed decimal number.
#include "base/PqEditOwner.h"
#include "platform/Types.h"

#include <QChar>
#include <QString>

struct TPqNumberFun {
  // The value as plain decimal text with up to 15 significant digits, never in exponent form.
  static QString FloatToPlainText(double Value);
  // The process's number reading: surrounding blanks, a sign, a point and an exponent are accepted.
  static bool TryStrToFloat(const QString& Text, double& Value);
  // The number editor's own texts: an optional leading "-", digits and at most one ".".
  static bool TryDecimalToFloat(const QString& Text, double& Value);
};

class TPqEditNumberOptions : public TObject {
public:
  explicit TPqEditNumberOptions(TPqEditOwner* AOwner);

  void Assign(const TPqEditNumberOptions& Source);

  bool GetFreeNumber() const { return FFreeNumber; }
  void SetFreeNumber(bool Value);
  double GetMinNumber() const { return FMinNumber; }
  void SetMinNumber(double Value) { FMinNumber = Value; }
  double GetMaxNumber() const { return FMaxNumber; }
  void SetMaxNumber(double Value);
  int GetDecimalLen() const { return FDecimalLen; }
  void SetDecimalLen(int Value);

  // The saved number of the control.
  double SaveNumber() const { return FSaveNumber; }
  void SetSaveNumber(double Value) { FSaveNumber = Value; }

  // No bound applies while both bounds are 0.
  bool RangeIsSet() const { return FMinNumber != 0 || FMaxNumber != 0; }

  QString FormatNumber() const { return FormatValue(FSaveNumber); }
  QString FormatValue(double Value) const;
  bool RangeCheck(QString& AText) const;
  bool KeyPressModifyNumber(QChar& AKey, QString& AText, int& AStartSel, int AEndSel);
  bool UpdateModifyNumber(QString& AText, const QString& AReplaceValue, int& AStartSel, int AEndSel);

private:
  bool OwnerAllowsNull() const;
  bool OverwriteAtCaret(QString& AText, const QString& AReplaceValue, int& AStartSel) const;
  void CheckOwnerText();

  TPqEditOwner* FOwner;
  bool FFreeNumber = true;
  double FMinNumber = 0;
  double FMaxNumber = 0;
  int FDecimalLen = 0;
  double FSaveNumber = 0;
};
