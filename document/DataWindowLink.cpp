#include "document/DataWindowLink.h"

#include <QSaveFile>

TDataWindowLink::TDataWindowLink(TMergeSource* Source)
    : FOwnSource(Source ? nullptr : std::make_unique<TMergeSource>()),
      FSource(Source ? *Source : *FOwnSource) {}

TDataWindowLink::~TDataWindowLink() = default;

void TDataWindowLink::actNewExecute() {
  FWorkbook.clear();
  FColumns = 0;
  FRows = 0;
  FSource.ExchangeBook(nullptr);
  FSource.SetActiveSheetIndex(0);
  FSource.FSelColList().Clear();
  FSource.FSelRowList().Clear();
}

void TDataWindowLink::LoadWorkbook(const QByteArray& Bytes) {
  FWorkbook = Bytes;
}

void TDataWindowLink::SaveToFile(const QString& FileName) const {
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(FWorkbook) != FWorkbook.size() || !file.commit())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}
