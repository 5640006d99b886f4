#pragma once
// The label-stock picker that the new-job dialog and the options dialog's default-stock tab both
// show: the product list, the drawn preview of the chosen sheet, and the hidden paper-kind and
// category lists that decide what the product list holds. One widget, so that both dialogs list,
// restore and preview a product by the same rules.
#include "dialogs/LabelCatalogue.h"
#include "platform/Pictures.h"

#include <QImage>
#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class QListWidget;

// What differs between the dialogs that show the picker.
struct TStockRole {
  // The product the first category of A4 falls on before the remembered position is restored.
  int DefaultPosition;
  // The new-job dialog must end with a product: with nothing chosen the first one is taken, and
  // an empty list means the catalogue could not be read, which the user is told. The options tab
  // leaves a position it cannot find unchosen, so that Apply keeps it as it was.
  bool NeedsProduct;
};
inline constexpr TStockRole NewJobStock{16, true};
inline constexpr TStockRole OptionsStock{14, false};

// The remembered default stock of User.ini [Environ]: LabelPaper, LabelKind and LabelList.
// A paper or category that cannot be read counts as the first; a product position that cannot
// be read as none.
struct TStockChoice {
  int Paper = 0, Kind = 0, List = -1;
  static TStockChoice Remembered();
};

class TStockPicker : public QWidget {
  Q_OBJECT
public:
  TStockPicker(const TStockRole& Role, std::shared_ptr<TIndexLabelSize> Geometry, QWidget* Parent = nullptr);

  // Selects paper, category and product position, running each list's handler even where the
  // position did not change. A paper or category the lists do not have falls back to the first,
  // since either would leave an empty product list behind.
  void LabelSelect(int APaper, int AKind, int AList);
  void LabelSelect(const TStockChoice& Choice) { LabelSelect(Choice.Paper, Choice.Kind, Choice.List); }

  void lstPaperClick();
  void LabelKindBoxClick();
  void LabelListBoxClick();
  // Writes the chosen row into the geometry; the sheet turned when Landscape. Nothing happens
  // while no product is chosen.
  void ApplyLabelSize(bool Landscape = false);
  void DrawPreview();

  const TLabelCatalogue& Catalogue() const { return FCatalogue; }
  // The catalogue's own text of the chosen product (the list shows it in the user's language).
  QString SelectedProduct() const;
  // The user paper is the second entry of the paper list whatever its caption says.
  bool UserPaper() const;
  // The list takes the width its longest product caption needs in its present font; run again
  // when the list's own font is set.
  void FitToFont();

  QLabel* KivoraLabelCode = nullptr;
  QListWidget* LabelListBox = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* LabelImage = nullptr;
  QLabel* LabelNum = nullptr;
  // Hidden lists that still drive the choice.
  QListWidget* lstPaper = nullptr;
  QListWidget* LabelKindBox = nullptr;
  QListWidget* lbSortLabel = nullptr;
  TImage imgL_1, imgL_2, imgL_3, imgL_4;
  // The preview as last drawn; null while nothing was drawn.
  QImage PreviewImage;

  bool First = false;
  int KindOldIndex = 0;
  int ListOldIndex = -1;
  int PaperOldIndex = 0;
  double PreviewRatio = 0;
  double DrawmLeft = 0, DrawmTop = 0;
  QString PaperKind;
  QString UseType;
  QString P_Shape;
  QString LabelCodeStr;
  const std::shared_ptr<TIndexLabelSize> fLabelSize;

signals:
  // A product was chosen and is about to be applied: its catalogue row in the interface
  // language, or nullptr when that section has none.
  void Described(const TStockRow* Row);

protected:
  void changeEvent(QEvent* Event) override;

private:
  void FillKindList();
  void FillLabelList();
  TImage& Picture(int N);
  const TStockRole FRole;
  TLabelCatalogue FCatalogue;
};
