#pragma once
// The label-stock catalogue: the products of Size.ini ([LabelSize] Korean, [LabelSizeE] English),
// one ';'-separated row of twenty fields each, the usage categories of Label.ini, and the rules
// that turn a chosen row into the geometry every page of a new document shares. No widgets here:
// the new-job dialog and the options dialog only show what this class answers.
#include "document/LabelSize.h"
#include "platform/Graphics.h"

#include <QString>
#include <QStringList>
#include <vector>

class QListWidget;

// The two paper kinds the dialogs know, in list order.
constexpr int PaperA4 = 0;
constexpr int PaperUser = 1;

// One catalogue row that could be read: its texts as they stand, its lengths already in inches.
struct TStockRow {
  QString Line;      // the row as read (cut to 254 characters)
  QString ColorText; // field 0
  QString Owner;     // field 1
  QString Product;   // field 2
  QString Usage;     // field 4
  QString Paper;     // field 5
  QString ShapeWord; // field 18, as read
  // Fields 6, 7, 10, 12, 14, 15, 16, 17, 19 in inches.
  float PageWidth = 0, PageHeight = 0, LeftMargin = 0, TopMargin = 0, Width = 0, Height = 0, HorizSpace = 0,
        VertSpace = 0, Radius = 0;
  Byte Columns = 0, Rows = 0;
  TColor Color = clWhite;

  // What the product list shows and every lookup compares: field 2 up to its first "-".
  QString ListText() const;
  bool IsUserRow() const;
  int LabelCount() const { return int(Columns) * Rows; }
};

// "#RRGGBB" or "RRGGBB" to a colour value (red in the low byte). Raises EConvertError when the
// three pairs are not all hexadecimal.
TColor HexToColor(const QString& Text);
// Field 0: empty or exactly "White" is white, anything else goes through HexToColor.
TColor StockColor(const QString& Field);
// The shape of a shape word in any letter case; Current for a word the catalogue does not know.
TShapeType ShapeFromWord(const QString& Word, TShapeType Current);
// A key of Label.ini read raw: untrimmed, at most 255 characters, "Null" when missing.
QString ReadLabelIni(const QString& Section, const QString& Key);

// The category texts of a paper kind: Label.ini [<paper>LabelType] in Korean, a fixed list in
// English; the user paper has its one category.
QStringList LabelKindList(const QString& PaperKind, bool English);
// The text a category filters by before any is chosen.
QString DefaultUseType();
// The user paper's name and its single category in the interface language.
QString UserPaperText(bool English);
QString UserKindText(bool English);

class TLabelCatalogue {
public:
  // Reads Size.ini from the program folder. Rows that cannot be read are left out (and logged).
  void Load();
  // The rows of one section that could be read, in file order.
  const std::vector<TStockRow>& Rows(bool English) const { return English ? FEnglish : FKorean; }

  // The product list: rows of [LabelSize] that pass the category filter (category 0 passes
  // everything), ordered by SortKey, product text, owner mark.
  QStringList LabelList(const QString& PaperKind, int KindIndex, const QString& UseType) const;
  // The sorted entries the list is taken from: key "-" product "-" owner mark.
  QStringList SortEntries(const QString& PaperKind, int KindIndex, const QString& UseType) const;
  // "A0021": A for a whole cell count, B for round stock, C for the rest; then the label count.
  static QString SortKey(const TStockRow& Row);

  // The row of a listed product text: the first in file order whose list text is exactly it; in
  // English the [LabelSizeE] row, else the Korean one. nullptr when there is none.
  const TStockRow* Find(const QString& Product, bool English) const;

  // A product text as shown: the text itself in Korean; in English its Korean words ("칸", "원형")
  // are put in English. Only for showing: the product text itself is what is stored and looked up.
  static QString ProductCaption(const QString& Product, bool English);
  // Appends the products to a list as captions in the interface language, each item holding its
  // product text under Qt::UserRole.
  static void AddProducts(QListWidget& List, const QStringList& Products);
  // The status-bar description of a row.
  static QString InfoText(const TStockRow& Row, bool English);
  // Writes the row into the geometry, exchanging across and down for a landscape sheet.
  static void Apply(const TStockRow& Row, bool Landscape, TIndexLabelSize& Size);

  // Parses one row; raises EConvertError for a field that is not what the catalogue needs.
  static TStockRow ParseRow(const QString& Line);

private:
  void LoadSection(const QString& Section, std::vector<TStockRow>& Rows);
  std::vector<TStockRow> FKorean, FEnglish;
};
