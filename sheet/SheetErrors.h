#pragma once
// Texts of workbook errors in the user's language.
#include "platform/Application.h"
#include "sheet/Workbook.h"

inline ESheetError SheetReadError(const QString& FileName, const QString& Reason) {
  const QString name = FileName.isEmpty() ? QStringLiteral("?") : FileName;
  if (Application.IsEnglish())
    return ESheetError(
        QStringLiteral("The file \"%1\" could not be read as a workbook: %2").arg(name, Reason));
  return ESheetError(QStringLiteral("\"%1\" 파일을 읽을 수 없습니다: %2").arg(name, Reason));
}

inline QString SheetDamaged() {
  return Application.IsEnglish() ? QStringLiteral("the file is damaged")
                                 : QStringLiteral("파일이 손상되었습니다");
}

// Thrown inside a reader when the bytes stop making sense; the reader turns it into the
// workbook error with the file's name.
struct TReadFailure {
  QString Reason;
};
