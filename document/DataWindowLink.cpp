/*
 * Reads addressed cells ahead of a paint, binds a data window to its merge source, and keeps the
 * plain window's workbook as raw bytes. Loading those bytes leaves the source's sheet untouched.
 */
#include "document/DataWindowLink.h"

#include <QSaveFile>

TSheetCells TSheetCells::Read(const TDataWindowLink& Data,
                              const std::vector<std::pair<int, int>>& Addresses) {
  TSheetCells cells;
  cells.HasSheet = Data.HasActiveSheet();
  if (!cells.HasSheet) return cells;
  for (const auto& [row, column] : Addresses) {
    TMergeCell cell;
    // An address without a cell gets no entry, so Find returns false for it.
    if (Data.GetCell(row, column, cell)) cells.Cells.insert_or_assign({row, column}, std::move(cell));
  }
  return cells;
}

// FOwnSource is declared before FSource, so it exists when the reference binds to it.
TDataWindowLink::TDataWindowLink(TMergeSource* Source)
    : FOwnSource(Source ? nullptr : std::make_unique<TMergeSource>()),
      FSource(Source ? *Source : *FOwnSource) {}

TDataWindowLink::~TDataWindowLink() = default;

void TPlainDataWindow::actNewExecute() {
  FWorkbook.clear();
  FColumns = 0;
  FRows = 0;
  Source().ExchangeBook(nullptr);
  Source().SetActiveSheetIndex(0);
  Source().FSelColList().Clear();
  Source().FSelRowList().Clear();
}

void TPlainDataWindow::LoadWorkbook(const QByteArray& Bytes) {
  FWorkbook = Bytes;
}

void TPlainDataWindow::SaveToFile(const QString& FileName) const {
  QSaveFile file(FileName);
  // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
  // intact.
  if (!file.open(QIODevice::WriteOnly) || file.write(FWorkbook) != FWorkbook.size() || !file.commit())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}
