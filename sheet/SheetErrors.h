#pragma once
// Texts of workbook errors in the user's language.
#include "platform/Application.h"
#include "sheet/Workbook.h"
#include <QLocale>

// A workbook read from bytes (the sheet a document carries) has no file name to show; a "?" in its
// place reads as a fault of the message itself.
inline ESheetError SheetReadError(const QString& FileName, const QString& Reason) {
  if (FileName.isEmpty())
    return ESheetError(Application.IsEnglish()
                           ? QStringLiteral("The workbook could not be read: %1").arg(Reason)
                           : QStringLiteral("통합 문서를 읽을 수 없습니다: %1").arg(Reason));
  if (Application.IsEnglish())
    return ESheetError(
        QStringLiteral("The file \"%1\" could not be read as a workbook: %2").arg(FileName, Reason));
  return ESheetError(QStringLiteral("\"%1\" 파일을 읽을 수 없습니다: %2").arg(FileName, Reason));
}

inline QString SheetDamaged() {
  return Application.IsEnglish() ? QStringLiteral("the file is damaged")
                                 : QStringLiteral("파일이 손상되었습니다");
}

// Thrown inside a reader when the bytes stop making sense; the reader turns it into the
// workbook error with the file's name. A limit is not damage: its reason stands alone.
struct TReadFailure {
  QString Reason;
  bool Limit = false;
};

inline ESheetError SheetFailure(const QString& FileName, const TReadFailure& F) {
  return SheetReadError(FileName,
                        F.Limit ? F.Reason : SheetDamaged() + QStringLiteral(" (") + F.Reason + u')');
}

// Neither is damage, so neither may read as such.
inline TReadFailure PasswordProtected() {
  return {Application.IsEnglish() ? QStringLiteral("the workbook is protected with a password; remove the "
                                                   "password in the program that made it and open it again")
                                  : QStringLiteral("암호가 걸린 통합 문서입니다. 만든 프로그램에서 암호를 "
                                                   "해제한 뒤 다시 여십시오"),
          true};
}

inline TReadFailure OlderThanExcel5() {
  return {
      Application.IsEnglish()
          ? QStringLiteral("workbooks of Excel 4 and older are not read; save it as xlsx and open it again")
          : QStringLiteral("엑셀 4 이전의 통합 문서는 읽을 수 없습니다. xlsx로 저장한 뒤 다시 여십시오"),
      true};
}

// What one workbook may hold. A file of a few hundred kilobytes can describe millions of cells or a
// string of hundreds of megabytes; without a ceiling it takes gigabytes before anything is shown.
// Texts count in bytes as they are stored (UTF-8 in xlsx and text files, characters in xls).
inline constexpr qsizetype MaxWorkbookCells = 2'000'000;
inline constexpr qsizetype MaxWorkbookTextBytes = 64LL * 1024 * 1024;

inline TReadFailure TooManyCells() {
  const QString n = QLocale(QLocale::English).toString(MaxWorkbookCells);
  return {Application.IsEnglish()
              ? QStringLiteral("the workbook holds more than %1 cells, more than this program reads").arg(n)
              : QStringLiteral("셀이 %1개를 넘어 이 프로그램에서 읽을 수 없습니다").arg(n),
          true};
}

inline TReadFailure TooMuchText() {
  const QString n = QString::number(MaxWorkbookTextBytes / (1024 * 1024));
  return {
      Application.IsEnglish()
          ? QStringLiteral("the workbook holds more than %1 MB of text, more than this program reads").arg(n)
          : QStringLiteral("글자가 %1MB를 넘어 이 프로그램에서 읽을 수 없습니다").arg(n),
      true};
}

// Fonts, fills and borders each, or cell formats built of them, beyond Limit.
inline TReadFailure TooManyStyles(int Limit) {
  const QString n = QLocale(QLocale::English).toString(Limit);
  return {
      Application.IsEnglish()
          ? QStringLiteral("the workbook holds more than %1 fonts, fills, borders or cell formats, more than "
                           "this program reads")
                .arg(n)
          : QStringLiteral("글꼴, 채우기, 테두리나 셀 서식이 %1개를 넘어 이 프로그램에서 읽을 수 없습니다")
                .arg(n),
      true};
}

// Counts what a reader stores against the limits above.
class TWorkbookBudget {
public:
  void AddCell() {
    if (++FCells > MaxWorkbookCells) throw TooManyCells();
  }
  void AddCells(qsizetype N) {
    if ((FCells += N) > MaxWorkbookCells) throw TooManyCells();
  }
  void AddText(qsizetype Bytes) {
    if ((FText += Bytes) > MaxWorkbookTextBytes) throw TooMuchText();
  }

private:
  qsizetype FCells = 0, FText = 0;
};
