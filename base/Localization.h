#pragma once
// The process-wide table of texts: form localisation lines, single texts and display names in
// Korean and English, filled at start-up from the tables in the program folder's Texts folder.
#include "platform/Classes.h"

#include <QImage>
#include <QString>
#include <map>
#include <vector>

class QWidget;

// A list of equally sized small pictures (button glyphs).
class TfrxImageList {
public:
  TfrxImageList(int Width, int Height) : FWidth(Width), FHeight(Height) {}
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return int(FImages.size()); }
  const QImage& Image(int Index) const { return FImages.at(Index); }
  void Clear() { FImages.clear(); }
  // Adds the picture with every pixel of the mask colour made transparent.
  void AddMasked(const QImage& Image, QRgb MaskColor);

private:
  int FWidth, FHeight;
  std::vector<QImage> FImages;
};

class TfrxResources : public TObject {
public:
  TfrxResources();
  ~TfrxResources() override;

  void Add(const QString& Ref, const QString& Str);
  // The text of the key, or the key itself when it is not registered.
  QString Get(const QString& StrName) const;
  void Clear();
  int Count() const { return int(FNames.size()); }
  // Sets the texts of a form and its children from the lines registered under its class name.
  void LocalizeForm(QWidget* Form) const;
  // Reads one table file and registers its entries in order; false when it cannot be read.
  bool LoadTable(const QString& FileName);

  TfrxImageList& MainButtonImages();
  TfrxImageList& DisabledButtonImages() { return FDisabledButtonImages; }
  void SetButtonImages(const QImage& Images, bool Clear);

private:
  TfrxImageList FDisabledButtonImages{16, 16};
  TfrxImageList FMainButtonImages{16, 16};
  std::map<QString, int> FNames; // case-folded key -> index into FValues, searched by halving
  QStringList FValues;           // in the order in which keys were first added
};

// The one table, filled from the program folder's tables on first use.
TfrxResources& GetResources();
// The table files in the order in which they are registered.
QStringList LocalisationTableFiles();

// Texts the program picks by the language flag: Get(Key), or Get("1" + Key) in English.
QString LocalText(const QString& Key);
// A phrase the code writes in Korean: as it stands in Korean, and in English the table's entry
// under "1" + the phrase (the Korean when the table has none, so a missing entry shows, not blanks).
QString LocalPhrase(const QString& Korean);
// A list of such phrases joined by Separator (a stock's categories "주소용,물류용"), each one in
// the interface language.
QString LocalPhrases(const QString& Korean, QChar Separator);

// Splits at every separator; empty pieces are kept except after a trailing separator.
void SplitText(const QString& Text, TStrings& List, QChar Separator);
void ShowErrorMsg(const QString& Text);
// Cuts a strip into Width x Height tiles, row by row; with a disabled list the tiles come in
// pairs (normal, then its disabled look with white turned light grey).
void BuildImageList(const QImage& Strip, int Width, int Height, TfrxImageList* Disabled, TfrxImageList& List);
