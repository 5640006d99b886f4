// Consecutive numbering: one numbered copy of a box in every label cell from its start label on,
// sheet after sheet, and a master of it on the template page. The copies are ordinary objects of
// their sheets, saved with the document; all of them and the master share one link name.
#include "job/Numbering.h"

#include "document/Document.h"
#include "document/EditScope.h"
#include "document/MainFormLink.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/pages/MergedLabels.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "job/WizardRunExtras.h"
#include "platform/Application.h"

#include <cmath>
#include <cstdlib>

namespace {

int NumberDigits(long long V) {
  return static_cast<int>(QString::number(std::llabs(V)).size());
}

// Digit count the numbers of a run are padded to.
int PaddedLength(long long S, long long E, long long Gab) {
  const int dS = NumberDigits(S), dE = NumberDigits(E);
  const double q = double(E - S) / double(Gab);
  if (dS < dE && q != std::trunc(q)) return NumberDigits(Gab * static_cast<long long>(std::trunc(q)) + S);
  if (dS < dE) return dE;
  return dS;
}

bool IsTwoDimensional(TBarCodeType T) {
  return T == bcCodeAztec_Code || T == bcCodeDataMatrix || T == bcCodeQRCode || T == bcCodePDF417;
}

// A new box of the kind the template uses, attached to Page.
TdCustomFrame* NewNumberedBox(TPqPage& Page) {
  std::unique_ptr<TdCustomFrame> box = NewMergeBox(Page);
  Page.AddObject(box.get());
  TdCustomFrame* added = box.release();
  added->SetDiagram(&Page);
  return added;
}

void TakeOff(TPqPage& Page, TPqControl* Box) {
  Page.DeleteSelected(Box);
  for (int i = Page.Count() - 1; i >= 0; --i)
    if (Page.GetObj(i) == Box) Page.DeletePage(i);
}

} // namespace

void ApplyNumbering(const TLabelNumbering& Numbering, TPqControl& Box) {
  Box.IsSerialNum = !Numbering.Barcodes;
  Box.IsSerialBarcode = Numbering.Barcodes;
  Box.SetSerialHeader(Numbering.Head);
  Box.SetSerialTail(Numbering.Tail);
  Box.SerialSNum = Numbering.Start;
  Box.SerialENum = Numbering.End;
  Box.SerialGab = int16_t(Numbering.Step);
  Box.SerialNumEqal = Numbering.EqualWidth;
  Box.SerialStartLabel = Word(Numbering.FromLabel);
}

// The text of number V: Padded puts the sign before the zeros that fill it to MaxLength digits.
QString SerialText(const QString& Header, const QString& Tail, long long V, int MaxLength, bool Padded) {
  if (!Padded) return Header + QString::number(V) + Tail;
  const QString digits = QString::number(std::llabs(V));
  const int zeros = MaxLength - static_cast<int>(digits.size());
  // Equal width means equal width: as many zeros as the widest number needs, not only seven.
  return Header + (V < 0 ? QStringLiteral("-") : QString()) + QString(std::max(zeros, 0), QLatin1Char('0')) +
         digits + Tail;
}

bool TLabelJob::NumberLabels(TdCustomFrame& AFrame, bool KeepMaster, const TSheetsProgress& Progress) {
  if (!FShown || !FTemplate) return false;
  TPqCustomReportPmm& report = *FShown;
  const bool IsSNum = !AFrame.IsSerialBarcode;
  const int AType = IsSNum ? (AFrame.SerialNumEqal ? 1 : 0) : int(AFrame.Barcode->GetBarCodeType());
  TPqPage* firstSheet = report.GetPages()->GetPage(0);
  const TIndexLabelSize* firstStock = firstSheet ? firstSheet->GetLabelSize() : nullptr;
  const int perSheet = firstStock ? int(firstStock->fColumns) * int(firstStock->fRows) : 0;
  const long long S = AFrame.SerialSNum, E = AFrame.SerialENum, gab = AFrame.SerialGab;
  const double countF = gab == 0 ? 0 : std::trunc(double(E - S) / double(gab)) + 1;
  if (perSheet <= 0 || gab == 0 || countF < 1) {
    const QString text =
        Application.IsEnglish()
            ? (gab == 0        ? QStringLiteral("The step of the numbers must not be 0.")
               : perSheet <= 0 ? QStringLiteral("The label stock has no labels to number.")
                               : QStringLiteral("The start and end numbers give no number with this step."))
            : (gab == 0        ? QStringLiteral("일련번호의 증가값은 0이 될 수 없습니다.")
               : perSheet <= 0 ? QStringLiteral("라벨 용지에 번호를 넣을 라벨이 없습니다.")
                               : QStringLiteral("시작 번호와 끝 번호로는 이 증가값에 맞는 번호가 없습니다."));
    report.FormLink().MessageBox(text, QStringLiteral("TAGWELL"), MB_OK | MB_ICONWARNING);
    return false;
  }
  TGesture gesture(*this);
  const long long count = static_cast<long long>(countF);
  const long long start = AFrame.SerialStartLabel < 1 ? 1 : AFrame.SerialStartLabel;
  const int startSheet = CeilDiv(start, perSheet) - 1;
  const int sheets = CeilDiv(start + count - 1, perSheet);
  int lastUsed = static_cast<int>((count + start - 1) % perSheet);
  if (lastUsed == 0) lastUsed = perSheet;

  AddSheetsUpTo(report, sheets, Progress);

  const QString name = NewOnlyName(AFrame.GetDocument());
  const bool padded = !IsSNum || AType == 1;
  const int maxLength = padded ? PaddedLength(S, E, gab) : AFrame.Rare().MaxLength;
  long long n = 0;
  TPqStore& store = *report.Store;

  auto fill = [&](TdCustomFrame& B, long long Ordinal) {
    B.SetOnlyName(name);
    if (padded) B.KeepRare(&TdCustomFrame::TFrameRare::MaxLength, int32_t(maxLength));
    if (IsSNum)
      B.IsSerialNum = true;
    else
      B.IsSerialBarcode = true;
    B.SetSerialHeader(AFrame.GetSerialHeader());
    B.SetSerialTail(AFrame.GetSerialTail());
    B.SerialSNum = AFrame.SerialSNum;
    B.SerialENum = AFrame.SerialENum;
    B.SerialGab = AFrame.SerialGab;
    B.SerialStartLabel = AFrame.SerialStartLabel;
    // The stored ordinal is 16 bits; the text carries the true number.
    B.SerialNum = static_cast<Word>(Ordinal);
    B.SerialNumEqal = AType == 1;
    const long long v = gab * (Ordinal - 1) + S;
    const QString text = SerialText(AFrame.GetSerialHeader(), AFrame.GetSerialTail(), v, maxLength, padded);
    if (IsSNum) {
      B.FirstTextCell()->SetText(text);
    } else {
      B.Barcode->SetVisible(true);
      B.Barcode->SetBarCodeType(static_cast<TBarCodeType>(std::clamp(AType, 0, int(bcCodePDF417))));
      B.Barcode->SetBarColor(AFrame.Barcode->GetBarColor());
      B.Barcode->SetText(text);
    }
    B.Frame->SetVisible(false);
    B.ChangeFont(*AFrame.Font);
    B.SetTransparent(true);
  };

  auto makeMaster = [&] {
    TPqPage& T = MergeTemplatePage(*FTemplate);
    TEditScope build(FTemplate, TEditMode::Build);
    TdCustomFrame& B = *NewNumberedBox(T);
    B.SetBounds(AFrame.Left, AFrame.Top, AFrame.Width, AFrame.Height);
    B.Right = B.GetRight();
    B.Bottom = B.GetBottom();
    B.IndexLeft = B.Left;
    B.IndexTop = B.Top;
    fill(B, n);
  };

  auto makeCopy = [&](int r, int c) {
    TdCustomFrame* made = nullptr;
    {
      TEditScope build(store, TEditMode::Build);
      TPqPage& page = *report.GetSelectedPage();
      TdCustomFrame& B = *NewNumberedBox(page);
      double x = 0, y = 0;
      LabelCellPosition(&report, r, c, 0, 0, x, y);
      B.SetBounds(Round(AFrame.Left + x), Round(AFrame.Top + y), AFrame.Width, AFrame.Height);
      B.Right = B.GetRight();
      B.Bottom = B.GetBottom();
      B.IndexLeft = B.Left;
      B.IndexTop = B.Top;
      ++n;
      fill(B, n);
      made = &B;
    }
    // One entry per copy, all in the run's one step, and only when the caller records: a run
    // inside a quiet edit keeps none. A run can make thousands, so the undo half (a deletion)
    // carries no record.
    gesture.Placed(*made, true);
  };

  const TIndexLabelSize& stock = *firstStock;
  const int rowsPerSheet = stock.fRows, cols = stock.fColumns;
  bool started = false;
  for (int p = 0; p < sheets; ++p) {
    report.SetPageIndex(p);
    if (!report.GetSelectedPage()) continue;
    if (p == startSheet) {
      long long i = static_cast<long long>(perSheet) * startSheet;
      for (int r = 0; r < rowsPerSheet; ++r)
        for (int c = 0; c < cols; ++c) {
          ++i;
          if (r == 0 && c == 0 && !KeepMaster) makeMaster();
          if (start <= i && i <= start + count - 1) makeCopy(r, c);
        }
      started = true;
    } else if (p == sheets - 1 && started) {
      int i = 0;
      for (int r = 0; r < rowsPerSheet; ++r)
        for (int c = 0; c < cols; ++c)
          if (++i <= lastUsed) makeCopy(r, c);
    } else if (started) {
      for (int r = 0; r < rowsPerSheet; ++r)
        for (int c = 0; c < cols; ++c)
          makeCopy(r, c);
    }
  }
  report.Invalidate();
  return true;
}

TPqStoreMgr* TLabelJob::NumberRun(TdCustomFrame& Box, const TLabelNumbering& Numbering, bool Drawn,
                                  TPointX Label, bool Record, const TSheetsProgress& Progress) {
  if (!FShown || !FTemplate) return nullptr;
  TPqCustomReportPmm& report = *FShown;
  TEditScope edit(report, TEditMode::Quiet);
  TGesture gesture(*this);
  gesture.Changed();
  const QString name = Box.OnlyName;
  // A box without a link name stands for itself alone: an empty name would match every unnamed box.
  auto same = [&](const TPqControl* o) { return o == &Box || (!name.isEmpty() && o->OnlyName == name); };
  // The run is the gesture's one step: undo takes every numbered copy, its master and the sheets it
  // added away and brings back what it replaced.
  // Each replaced object is recorded as it is, before the run changes it.
  auto recordRemoval = [&](TPqControl* O) {
    // The box just drawn was never recorded: undone, the run leaves nothing in its place.
    if (!Record || (Drawn && O == &Box)) return;
    gesture.Deleting(*O);
  };
  TPqPage& tpl = MergeTemplatePage(*FTemplate);
  if (!name.isEmpty()) {
    TEditScope quietTemplate(FTemplate, TEditMode::Quiet);
    for (int i = tpl.Count() - 1; i >= 0; --i)
      if (tpl.GetObj(i)->OnlyName == name) {
        recordRemoval(tpl.GetObj(i));
        tpl.DeletePage(i);
      }
  }
  std::vector<std::pair<TPqPage*, TPqControl*>> doomed;
  const int sheets = report.GetPages()->Count();
  for (int p = 0; p < sheets; ++p) {
    TPqPage* sheet = report.GetPages()->GetPage(p);
    for (int i = sheet->Count() - 1; i >= 0; --i)
      if (same(sheet->GetObj(i))) {
        doomed.emplace_back(sheet, sheet->GetObj(i));
        recordRemoval(sheet->GetObj(i));
      }
  }
  // What the run makes beyond its entries is noted from here on: the replaced masters are gone.
  auto extras = std::make_shared<TWizardRunExtras>();
  extras->Before(&tpl, *report.GetPages(), report.FromLabel);
  ApplyNumbering(Numbering, Box);
  // The box's place inside its label is where every numbered copy goes.
  Box.SetBounds(Box.Left - int(std::lround(Label.X)), Box.Top - int(std::lround(Label.Y)), Box.Width,
                Box.Height);
  const bool barcode = Box.IsSerialBarcode;
  if (barcode && IsTwoDimensional(Box.Barcode->GetBarCodeType()))
    Box.SetBounds(Box.Left, Box.Top, Box.Width, Box.Width);
  if (barcode) {
    TFont f = *Box.Font;
    f.SetSize(9);
    f.Style = 0;
    Box.ChangeFont(f);
  }
  {
    // The copies record their own entries, one each, inside the run's group.
    TEditScope copies(report, Record ? TEditMode::Record : TEditMode::Quiet);
    NumberLabels(Box, false, Progress);
  }
  for (auto& [sheet, obj] : doomed)
    TakeOff(*sheet, obj);
  TPqStoreMgr* first = Record ? gesture.FirstEntry() : nullptr;
  if (first) {
    extras->After(&tpl, *report.GetPages());
    first->AroundGroup = [this, extras](bool IsUndo) { RestoreRun(*extras, IsUndo); };
  }
  return first;
}
