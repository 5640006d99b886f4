#pragma once
// The workbook model of the data window: sheets of sparse cells, their styles, column and row
// sizes, merged ranges and the per-sheet tick lists. No widgets: readers, writers and the view
// all work on these plain classes.
#include "platform/Exceptions.h"
#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

// A workbook that cannot be read or written; the text names the file and is shown as it stands.
TW_EXCEPTION(ESheetError, Exception)

// The largest sheet a workbook may describe (the limits of the xlsx format).
inline constexpr int MaxSheetRows = 1048576;
inline constexpr int MaxSheetCols = 16384;

enum class TCellKind : uint8_t { Empty, Number, Text, Boolean, Error };

// A part of a cell's text in a font of its own. A run reaches from its Start to the next run's
// Start (the last one to the end of the text); the text before the first run is in the cell's font.
struct TTextRun {
  int Start = 0; // in UTF-16 units of the cell's text
  // False: the run is in the cell's own font and the fields below are not used.
  bool OwnFont = true;
  QString FontName;    // empty: the cell's
  double FontSize = 0; // 0: the cell's
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  QColor Color; // invalid: automatic
  bool operator==(const TTextRun&) const = default;
  // The same font, wherever the runs start.
  bool SameFont(const TTextRun& O) const;
};
using TTextRuns = std::vector<TTextRun>;
// What a run costs against a reader's text budget besides its font name: a crafted cell of a
// million runs costs as much as a long text.
inline constexpr qsizetype TextRunBudgetBytes = 64;
// The runs ascending, inside a text of TextLength, without empty runs and with neighbours of the
// same font joined; none when no part of the text is in a font of its own.
TTextRuns NormalisedRuns(TTextRuns Runs, int TextLength);

// A stored cell. An Empty cell exists (it may carry a style); a missing cell does not.
struct TCell {
  TCellKind Kind = TCellKind::Empty;
  uint32_t Style = 0; // index into the workbook's styles
  double Number = 0;  // Number, Boolean (0/1)
  QString Text;       // Text, Error ("#N/A")
  // A Text cell's rich text: its runs, shared by the cells of one shared string; null when plain.
  std::shared_ptr<const TTextRuns> Runs;
};

enum TBorderLine : uint8_t { blNone, blThin, blMedium, blDashed, blDotted, blThick, blDouble, blHair };
enum THAlign : uint8_t { haGeneral, haLeft, haCenter, haRight, haFill, haJustify };
enum TVAlign : uint8_t { vaBottom, vaCenter, vaTop };

struct TCellStyle {
  QString FontName = QStringLiteral("Calibri");
  double FontSize = 11;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  QColor FontColor;                                          // invalid: automatic
  QColor Fill;                                               // invalid: no fill
  TBorderLine Borders[4] = {blNone, blNone, blNone, blNone}; // left, top, right, bottom
  THAlign HAlign = haGeneral;
  TVAlign VAlign = vaBottom;
  bool WrapText = false;
  QString NumberFormat = QStringLiteral("General");
  bool operator==(const TCellStyle&) const = default;
};

// A rectangle of cell indexes, both ends included.
struct TCellRange {
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
  bool Contains(int Row, int Col) const { return Row >= Top && Row <= Bottom && Col >= Left && Col <= Right; }
  bool operator==(const TCellRange&) const = default;
};

// A tick list: decimal texts of 0-based indexes. The ticking keeps it ascending; other writers may
// append. Membership is kept in a set beside the texts so that ticking a hundred thousand rows
// does not walk the list for every row.
class TTickList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Contains(int N) const { return FSet.count(N) != 0; }
  int Item(int I) const { return FItems[static_cast<size_t>(I)]; }
  QString Text(int I) const { return QString::number(Item(I)); }
  QStringList Texts() const;
  std::vector<int> Indexes() const { return FItems; }
  // Inserts before the first larger entry; returns false when N is already listed.
  bool Insert(int N);
  bool Remove(int N);
  // For writers outside the ticking: adds at the end unless listed.
  bool Append(int N);
  // Positional edits for callers that treat the list as plain lines; false when N is listed
  // elsewhere already or Pos is out of range.
  bool InsertAt(int Pos, int N);
  bool SetAt(int Pos, int N);
  void RemoveAt(int Pos);
  int IndexOf(int N) const;
  void Clear();
  void Assign(const std::vector<int>& Items);
  bool operator==(const TTickList& O) const { return FItems == O.FItems; }

private:
  std::vector<int> FItems;
  std::unordered_set<int> FSet;
  bool FAscending = true;
};

class TSheet {
public:
  explicit TSheet(const QString& AName = QString()) : Name(AName) {}

  QString Name;
  bool Hidden = false;

  // Cells. Find returns nullptr for a missing cell.
  const TCell* Find(int Row, int Col) const;
  TCell& Cell(int Row, int Col); // makes the cell when missing
  void SetNumber(int Row, int Col, double V, uint32_t Style = 0);
  void SetText(int Row, int Col, const QString& V, uint32_t Style = 0);
  void Remove(int Row, int Col);
  // Last row and column holding a stored cell; -1 when none.
  int LastRow() const;
  int LastCol() const;
  int CellCount() const;
  // Stored cells of one row, ascending by column.
  const std::vector<std::pair<int, TCell>>* RowCells(int Row) const;

  // Sizes: column width in characters of the default font, row height in points; a missing entry
  // is the default size.
  std::map<int, double> ColumnWidths;
  std::map<int, double> RowHeights;
  std::unordered_set<int> HiddenCols;
  std::unordered_set<int> HiddenRows;
  double DefaultColumnWidth = 8.43;
  double DefaultRowHeight = 15;
  bool IsColumnHidden(int Col) const { return HiddenCols.count(Col) != 0; }
  bool IsRowHidden(int Row) const { return HiddenRows.count(Row) != 0; }

  std::vector<TCellRange> Merged;
  // The merged range that holds the cell, or nullptr.
  const TCellRange* MergedAt(int Row, int Col) const;

  // The ticks of this sheet: columns are data fields, rows are records.
  TTickList FSelColList;
  TTickList FSelRowList;

private:
  std::vector<std::vector<std::pair<int, TCell>>> FRows;
  int FLastCol = -1;
};

class TWorkbook {
public:
  TWorkbook();
  std::vector<std::unique_ptr<TSheet>> Sheets;
  int ActiveSheet = 0;
  bool Date1904 = false;
  // When the workbook was made (seconds since 1970, UTC). Written into the xlsx as its creation
  // and change time and read back from it, so that saving an unchanged workbook gives the same
  // bytes every time.
  int64_t Created = 0;
  // Style 0 is the default style.
  std::vector<TCellStyle> Styles;

  TSheet* AddSheet(const QString& Name);
  TSheet* Active() { return Sheets.empty() ? nullptr : Sheets[static_cast<size_t>(ActiveSheet)].get(); }
  // Index of an equal style, added when new.
  uint32_t StyleIndex(const TCellStyle& S);
  const TCellStyle& Style(uint32_t I) const { return I < Styles.size() ? Styles[I] : Styles[0]; }
  // The text the spreadsheet shows for a cell; empty for a missing cell.
  QString DisplayText(const TSheet& S, int Row, int Col) const;
  QString DisplayText(const TCell& C) const;
};

// The 56 colours of the workbook palette by workbook colour index (8..63); invalid for others.
QColor SheetPaletteColor(int Index);

// Column letters: A..Z, AA, AB, ... (0-based index).
QString SheetColumnLetters(int Col);
// "B3" -> row 2, column 1; false on anything else.
bool ParseCellRef(const QString& Ref, int& Row, int& Col);
bool ParseCellRef(QStringView Ref, int& Row, int& Col);
