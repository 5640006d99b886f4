#pragma once
// A page to put tables on, with undo recording on, and a builder for hand-laid record bytes.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "document/LabelSize.h"
#include "document/ObjectKinds.h"
#include "document/Store.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "tables/DrawGrid.h"
#include "tests/common/DocumentFixtures.h"

#include <QtEndian>
#include <cstring>

struct TTablePage {
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TTestReport Report;
  TPqPage* Page = nullptr;
  explicit TTablePage(bool Undo = true) {
    static const bool registered = [] {
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  Undo ? QStringLiteral("True") : QStringLiteral("False"));
    // Every page is saved with its own label stock.
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->fRows = 1;
    stock->fColumns = 1;
    stock->GetInfoLines(Main.lstLabelInfo());
    Report.SetFormLink(&Main);
    Page = Report.GetPages()->Add(QStringLiteral("Page1"));
    Page->SetLabelSize(stock);
  }
  TDrawGrid* Grid(int Left, int Top, int Width, int Height, int Rows, int Cols) {
    return TDrawGrid::CreateDrawGrid(Page, Left, Top, Width, Height, Rows, Cols, tpqCenter, tlCenter);
  }
};

// The table's whole record as a document stores it.
inline QByteArray RecordOf(TDrawGrid& G) {
  TMemoryStream s;
  {
    TPqWriterStream w(s);
    G.SaveToStream(w, 0);
  }
  return s.Bytes();
}

// Little-endian bytes laid out field by field.
struct TBytes {
  QByteArray B;
  TBytes& I32(int32_t V) {
    char c[4];
    qToLittleEndian(V, c);
    B.append(c, 4);
    return *this;
  }
  TBytes& U16(uint16_t V) {
    char c[2];
    qToLittleEndian(V, c);
    B.append(c, 2);
    return *this;
  }
  TBytes& U8(uint8_t V) {
    B.append(char(V));
    return *this;
  }
  TBytes& F64(double V) {
    char c[8];
    std::memcpy(c, &V, 8);
    B.append(c, 8);
    return *this;
  }
  TBytes& Raw(const char* HexText) {
    B.append(Hex(HexText));
    return *this;
  }
  TBytes& WStr(const QString& S) {
    I32(int32_t(S.size() * 2));
    for (QChar c : S)
      U16(c.unicode());
    return *this;
  }
  // Name, size, charset, colour, style bits.
  TBytes& Font(const QString& Name, int Size, int Charset, int Color, uint8_t Style) {
    return WStr(Name).I32(Size).I32(Charset).I32(Color).U8(Style);
  }
};
