#include "document/DataWindowLink.h"

#include <QSaveFile>

TDataWindowLink::~TDataWindowLink() = default;

void TDataWindowLink::actNewExecute() {
  FWorkbook.clear();
  FActiveSheet = 0;
  FColumns = 0;
  FRows = 0;
  FSelCols.Clear();
  FSelRows.Clear();
}

void TDataWindowLink::LoadWorkbook(const QByteArray& Bytes) {
  FWorkbook = Bytes;
}

void TDataWindowLink::SaveToFile(const QString& FileName) const {
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(FWorkbook) != FWorkbook.size() || !file.commit())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}
