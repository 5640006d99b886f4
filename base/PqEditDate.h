#pragma once
// Date settings of a typed edit: the saved date, its display format, the allowed range, and the
// keystroke editor that changes the date digit by digit, field by field.
#include "base/PqEditOwner.h"
#include "platform/Types.h"

#include <QChar>
#include <QString>
#include <vector>

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// Calendar arithmetic on serial dates and the process's own date and time text.
struct TPqDateFun {
  static bool IsLeapYear(int Year);
  static int DaysInMonth(int Year, int Month);
  static bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
  static bool TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second, int MSec,
                                TDateTime& Result);
  static void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Minute,
                             int& Second, int& MSec);
  static TDateTime EncodeDate(int Year, int Month, int Day); // 0 for an impossible date
  static TDateTime Now();
  // The process's date and time text: "yyyy-MM-dd", followed by " HH:mm:ss" when there is a time.
  static QString DateTimeToStr(TDateTime Value);
  // Reads "yyyy-MM-dd" (also with '/' or '.'), with an optional " HH:mm[:ss]", or a time alone.
  static bool TryStrToDateTime(const QString& Text, TDateTime& Result);
};

enum TPqDateFmtType : Byte {
  pdftYear,
  pdftMonth,
  pdftDay,
  pdftHour12,
  pdftHour24,
  pdftMinute,
  pdftSecond,
  pdftNoon,
  pdftSplitter
};

struct TPqParseDateInfo {
  QString Format; // the part's format letters, or the literal text of a separator
  QString Value;  // the part's current text
  TPqDateFmtType FmtType = pdftSplitter;
};
using TPqParseDateInfoArr = std::vector<TPqParseDateInfo>;

class TPqEditDateOptions : public TObject {
public:
  explicit TPqEditDateOptions(TPqEditOwner* AOwner);

  void Assign(const TPqEditDateOptions& Source);

  const QString& GetFormat() const { return FFormat; }
  void SetFormat(const QString& Value);
  TDateTime GetMaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  TDateTime GetMinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);

  // The saved date of the control.
  TDateTime SaveDateTime() const { return FSaveDateTime; }
  void SetSaveDateTime(TDateTime Value) { FSaveDateTime = Value; }
  TDateTime ClampDate(TDateTime Value) const;

  QString DateTimeToFormatStr();
  bool FormatStrToDateTime(const QString& AFormatText, TDateTime& AResultDate);
  bool KeyPressModifyDateTime(QChar& AKey, QString& AText, int& AStartSel, int AEndSel);
  void KeyDownModifyDateTime(Word& AKey, unsigned AShift);
  bool UpdateModifyDateTime(const QString& AText, const QString& AReplaceValue, int& AStartSel, int AEndSel,
                            TDateTime& ASaveDate);

  // The parts of Format as they stand after the last operation.
  const TPqParseDateInfoArr& ParseInfo() const { return FParseInfoArr; }

private:
  void ParseFormat();
  void FillParts(TDateTime Value);
  QString JoinParts() const;
  void ShowInOwner();
  void ClampSaved();

  TPqEditOwner* FOwner;
  QString FFormat = QStringLiteral("yyyy-MM-dd");
  TDateTime FMaxDate;
  TDateTime FMinDate;
  TDateTime FSaveDateTime = 0;
  TPqParseDateInfoArr FParseInfoArr;
};
