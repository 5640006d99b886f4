// The wizard command: runs the creation wizard and builds its answer on the shown sheet. Each box
// is made once as a template in the sheet's first label and repeated over the chosen labels as
// linked copies; numbers go to the numbering, addresses to the address insertion.
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "dialogs/AddressObjects.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/WizardForm.h"
#include "dialogs/WizardLayers.h"
#include "document/EditScope.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/objects/TextCellDrawing.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/WizardRunExtras.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "platform/Jpeg.h"
#include "platform/RichText.h"
#include "shapes/BoxShapes.h"
#include "surface/LabelCopies.h"
#include "surface/PictureLoading.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "tables/DrawGrid.h"

#include "base/FileFolders.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>
#include <set>

namespace {

// What one layer box is made from.
struct TLayer {
  QString Text;
  bool Rich = false;
};

// Ends the undo group of a run however the run ends.
struct TUndoGroup {
  TPqStore& Store;
  int Group;
  explicit TUndoGroup(TPqStore& S) : Store(S), Group(S.BeginGroup()) {}
  ~TUndoGroup() { Store.EndGroup(); }
  TUndoGroup(const TUndoGroup&) = delete;
  TUndoGroup& operator=(const TUndoGroup&) = delete;
};

// Rich-text layers: every paragraph that shows something, each a document of its own with its
// formatting; the text is cut on the document's blocks, never through the clipboard.
QStringList RichLayers(const QTextDocument& Doc) {
  QStringList layers;
  for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
    if (b.text().trimmed().isEmpty()) continue;
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextDocument one;
    QTextCursor(&one).insertFragment(c.selection());
    QTextCursor(&one).setBlockFormat(b.blockFormat());
    layers << DocumentToRtf(one);
  }
  return layers;
}

} // namespace

void TMainForm::WireWizard() {
  if (QAction* a = Action(TCommand::ActWizard)) {
    a->setEnabled(true);
    a->setStatusTip(Application.IsEnglish() ? QStringLiteral("Make labels with the wizard")
                                            : QStringLiteral("마법사를 통해 작업을 수행합니다"));
    a->setProperty("TipKo", QStringLiteral("마법사를 통해 작업을 수행합니다"));
    a->setProperty("TipEn", QStringLiteral("Make labels with the wizard"));
    connect(a, &QAction::triggered, this, &TMainForm::ActWizardExecute);
  }
}

void TMainForm::ActWizardExecute() {
  ShowExplain(-1, false);
  TPqReportPmm* s = Surface(*this);
  TPqPage* pageH = s ? s->Document().GetSelectedPage() : nullptr;
  const TIndexLabelSize* stock = pageH ? pageH->GetLabelSize() : nullptr;
  if (!stock) return;
  Wizarding = true;
  ActTool_NoneExecute();
  SetVisible(TMainControl::DBPanel, false);
  ShowWindowCommands({TCommand::ActView_DBProp});
  SetChecked(TMainControl::btnDBProp, false);
  SetChecked(TMainControl::mnuDBProp, false);
  IsReceive = false;

  const int pageIndex = s->Document().GetPageIndex();
  const int rows = std::max<int>(1, stock->fRows), cols = std::max<int>(1, stock->fColumns);
  const int perSheet = rows * cols;
  const int n = perSheet * s->Document().GetPages()->Count();
  QPointer<TWizardForm> w = new TWizardForm(this);
  w->setFont(font());
  w->SampleData = &DataWindow();
  if (ReadIniValue(QStringLiteral("User"), QStringLiteral("MainEdit"), QStringLiteral("Wizard")) !=
      QLatin1String("True"))
    w->chkNoMore->click();
  w->CanFont = s->font();
  w->spnFromLabel->setMaximum(n);
  w->spnFromLabel->setValue(1);
  for (QSpinBox* e : {w->RangeEdit1, w->RangeEdit3, w->RangeEdit2})
    e->setMaximum(n);
  w->RangeEdit1->setValue(cols * pageIndex * rows + 1);
  w->spnLabelStart->setMaximum(n);
  w->spnLabelStart->setValue(w->RangeEdit1->value());
  w->LabW = Round(2.54 * stock->GetWidth() * 100);
  w->LabH = Round(2.54 * stock->GetHeight() * 100);
  w->DragNum = DragNum;
  w->ChoosePicture = [this] {
    QFileDialog d(this);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    StartInFileFolder(
        d, ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir")));
    d.setNameFilters(ImgNameFilters());
    if (ShowFileDialog(d) != mrOk || d.selectedFiles().isEmpty()) return QString();
    return d.selectedFiles().front();
  };
  w->OnShowSamples = [this] {
    if (QAction* a = Action(TCommand::ActView_Sample)) a->setChecked(true);
    ActView_SampleExecute();
  };
  w->OnSampleChosen = [this, s, form = w.data()](const QString& File) {
    // The chosen sample is the address layout the insertion then follows.
    Sampling = true;
    const QString copy = ProgramPath(QStringLiteral("sample\\sample.lds"));
    QFile::remove(copy);
    QFile::copy(File, copy);
    std::vector<TSampleSlot> layout = ReadAddressSample(File);
    form->SampleFields = AddressBookChosenFields(&layout, false, QString(), nullptr);
    s->IsDM = !layout.empty();
    if (TPqMergeEngine* engine = MergeEngine()) {
      engine->IsDM = s->IsDM;
      engine->SampleSlots = std::move(layout);
    }
  };
  w->ShowPage(0);
  const int result = ShowModal(*w);
  if (!w || result != mrOk) {
    delete w;
    Wizarding = false;
    IsReceive = false;
    Sampling = false;
    return;
  }
  const int type = w->WizardType();
  DragNum = Byte(std::max(0, w->DragNum));

  // The labels of the run.
  int fromLabel = 1, endLabel = n;
  if (w->SelPageAll->isChecked()) {
    fromLabel = cols * pageIndex * rows + 1;
    endLabel = cols * (pageIndex + 1) * rows;
  } else if (w->RangeCaption->isChecked()) {
    fromLabel = w->RangeEdit1->value();
    endLabel = w->RangeEdit3->value();
  }
  if (type == TWizardForm::wtSerial) {
    fromLabel = w->RangeEdit1->value();
    endLabel = w->RangeEdit3->value();
  }

  const double ppi = s->Document().DesignPixelsPerInch();
  const int labelW = Round(ppi * stock->GetWidth()), labelH = Round(ppi * stock->GetHeight());
  double x0 = 0, y0 = 0;
  LabelCellPosition(drReport, 0, 0, 0, 0, x0, y0);
  const QString stamp = NewOnlyName(&s->Document());
  TLabelCopies copies(*s, VirtualReport);
  int made = 0;
  TPqPage* templatePage = VirtualReport ? VirtualReport->GetSelectedPage() : nullptr;
  auto extras = std::make_shared<TWizardRunExtras>();
  extras->Before(templatePage, *s->Document().GetPages(), s->Document().FromLabel);
  // Everything the run records is one step: one undo takes the whole run back.
  auto group = std::make_unique<TUndoGroup>(*s->Document().Store);

  // One template box of layer Index of Count on the shown sheet, in its first label.
  auto build = [&](int Index, int Count, int LayerHeight, bool Rich, int Lines) {
    TEditScope building(s->Document(), TEditMode::Build);
    const int gap = WizardLayerGap(labelH, Count, LayerHeight);
    auto* box = new TSquare(pageH);
    pageH->AddObject(box);
    box->SetDiagram(pageH);
    TPqMergeEngine* engine = MergeEngine();
    if (engine && engine->IsIndexLabel()) {
      // Index labels take their text in the guide area of the stock.
      double mTop, mLeft, mWidth, mHeight, mHS, mVS, gLeft, gTop, gWidth, gHeight, gGap;
      SetIndexLabel(mTop, mLeft, mWidth, mHeight, mHS, mVS, gLeft, gTop, gWidth, gHeight, gGap);
      TFont f = *box->Font;
      f.SetSize(10);
      box->ChangeFont(f);
      if (stock->GetOrientation() == pPortrait) {
        box->SetBounds(Round(mLeft + gLeft), Round(mTop + gTop), std::max(5, Round(mWidth - 2 * gLeft)),
                       std::max(5, Round(gHeight)));
      } else {
        box->SetBounds(Round((gHeight - gWidth) / 2 + mLeft + gLeft), Round((mHeight - gHeight) / 2 + mTop),
                       std::max(5, Round(mHeight - 2 * gTop)), std::max(5, Round(gHeight)));
        box->SetAngle(270);
      }
    } else {
      box->SetAlHorzPos(tpqLeftJustify);
      box->SetAlVertPos(tlTop);
      int left, top;
      if (labelH < 15 * std::max(1, Count)) {
        left = Round(x0 + 5 * Index);
        top = Round(y0) + Index * gap;
      } else {
        left = Round(x0 + 20);
        top = Round(double(LayerHeight) * Index + (Index + 1) * gap + y0);
      }
      // A layer of several lines is as high as its lines.
      box->SetBounds(left, top, std::max(5, labelW - 40),
                     std::max(5, (Rich ? 15 : LayerHeight) * std::max(1, Lines)));
    }
    box->SetOnlyName(stamp + ColumnLetters(Index));
    box->IndexLeft = box->Left;
    box->IndexTop = box->Top;
    box->LinkDB = false;
    box->Frame->SetVisible(false);
    box->SetTransparent(true);
    return box;
  };
  // Repeats a template over the run's labels and takes the template away.
  auto repeat = [&](TPqControl* Template) {
    MultiApply = 1;
    const bool ok = copies.CopyToLabels(Template, {fromLabel, endLabel}, 0);
    MultiApply = 0;
    TEditScope quiet(s->Document(), TEditMode::Quiet);
    s->SetPageIndex(pageIndex);
    pageH->DeleteSelected(Template);
    pageH->Remove(Template);
    made += ok;
  };

  switch (type) {
  case TWizardForm::wtText:
  case TWizardForm::wtRichText: {
    const bool rich = type == TWizardForm::wtRichText;
    const QStringList layers =
        rich ? RichLayers(*w->RTF->document()) : WizardTextLayers(w->txtText->toPlainText());
    const QFont memo = w->txtText->font();
    const int fh = memo.pixelSize() > 0 ? memo.pixelSize() : Round(ppi * memo.pointSizeF() / 72.0);
    for (int i = 0; i < layers.size(); ++i) {
      TSquare* box = build(i, int(layers.size()), fh, rich, rich ? 1 : int(layers[i].count(u'\n')) + 1);
      {
        TEditScope quiet(s->Document(), TEditMode::Quiet);
        box->FirstTextCell()->SetText(layers[i]);
        if (!rich) {
          TFont f = *box->Font;
          f.Name = memo.family();
          f.Height = -fh;
          f.Style = (memo.bold() ? fsBold : 0) | (memo.italic() ? fsItalic : 0) |
                    (memo.underline() ? fsUnderline : 0);
          const QColor c = w->TextColor;
          f.Color = TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
          box->ChangeFont(f);
          box->SetAlHorzPos(w->TextAlign == 1   ? tpqCenter
                            : w->TextAlign == 2 ? tpqRightJustify
                                                : tpqLeftJustify);
        }
      }
      repeat(box);
    }
    break;
  }
  case TWizardForm::wtPicture: {
    const QString file = w->lbImgPath->text();
    if (file.isEmpty()) break;
    TPicture picture;
    if (!LoadImg(file, picture) || !picture.Graphic()) {
      // Nothing of the run stays behind.
      MessageBox(Application.IsEnglish() ? QStringLiteral("The picture \"%1\" could not be loaded.").arg(file)
                                         : QStringLiteral("그림 \"%1\"을(를) 불러올 수 없습니다.").arg(file),
                 QStringLiteral("TAGWELL"), MB_OK | MB_ICONERROR);
      break;
    }
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir"),
                  QFileInfo(file).absolutePath() + u'/');
    TSquare* box = build(0, 1, labelH, false, 1);
    TJPEGImage jpeg;
    {
      TEditScope quiet(s->Document(), TEditMode::Quiet);
      if (QFileInfo(file).suffix().toLower() != QLatin1String("ico")) {
        const TWizardPictureSize size = WizardPictureSize(
            picture.Width(), picture.Height(), labelW, labelH,
            ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageTimes")));
        int left = Round(x0), width = size.Width, height = size.Height,
            top = Round(y0) + (labelH - size.Height) / 2;
        if (w->rbCenter->isChecked()) left = Round(x0) + (labelW - size.Width) / 2;
        if (w->rbRight->isChecked()) left = Round(x0) + labelW - size.Width;
        if (w->rbAll->isChecked()) {
          width = labelW;
          height = labelH;
          top = Round(y0);
        }
        box->SetBounds(left, top, std::max(5, width), std::max(5, height));
        TBitmap bitmap(std::max(1, size.BitmapWidth), std::max(1, size.BitmapHeight));
        bitmap.Canvas().StretchDraw(TRect(0, 0, bitmap.Width(), bitmap.Height()), *picture.Graphic());
        PqSys.Graphics().BitToJpeg(bitmap, jpeg, TPoint(bitmap.Width(), bitmap.Height()));
      } else {
        PqSys.Graphics().PictureToJpeg(picture, jpeg);
      }
      box->IndexLeft = box->Left;
      box->IndexTop = box->Top;
      box->GetPicture()->Assign(&jpeg);
    }
    repeat(box);
    break;
  }
  case TWizardForm::wtSerial: {
    TSquare* box = build(0, 1, labelH, false, 1);
    {
      TEditScope quiet(s->Document(), TEditMode::Quiet);
      const int width = Round(labelW * 70 / 100.0), height = Round(labelH * 70 / 100.0);
      box->SetBounds(Round((labelW - width) / 2.0), Round((labelH - height) / 2.0), width, height);
      box->IndexLeft = box->Left;
      box->IndexTop = box->Top;
      const TSerialSetupParam& p = w->FParam;
      box->Barcode->SetBarCodeType(static_cast<TBarCodeType>(std::max(0, w->cbBType->currentIndex())));
      ApplyNumbering(NumberingOf(p), *box);
      TFont f = *box->Font;
      if (p.IsBarcode) {
        f.Name = QStringLiteral("Tahoma");
        f.SetSize(9);
        f.Style = 0;
      } else {
        f.Name = w->CanFont.family();
        if (w->CanFont.pointSize() > 0) f.SetSize(w->CanFont.pointSize());
      }
      box->ChangeFont(f);
    }
    if (TPqMergeEngine* engine = MergeEngine()) {
      Job.NumberLabels(*box, false,
                       [engine](int Done, int Total) { return engine->SheetsProgress(Done, Total); });
      UpdatePageTabs();
    }
    TEditScope quiet(s->Document(), TEditMode::Quiet);
    s->SetPageIndex(pageIndex);
    if (pageH->IndexOf(box) >= 0) {
      pageH->DeleteSelected(box);
      pageH->Remove(box);
    }
    ++made;
    break;
  }
  case TWizardForm::wtSender:
  case TWizardForm::wtRecipient:
    IsReceive = type == TWizardForm::wtRecipient;
    IsSelDirectDB = w->IsSelDirectDB;
    s->Document().FromLabel = w->spnFromLabel->value();
    delete w;
    ActInsert_ZipcodeExecute();
    Sampling = false;
    break;
  case TWizardForm::wtBarcode: {
    TSquare* box = build(0, 1, labelH, false, 1);
    {
      TEditScope quiet(s->Document(), TEditMode::Quiet);
      TFont f = *box->Font;
      f.Name = QStringLiteral("Tahoma");
      f.SetSize(9);
      f.Style = 0;
      box->ChangeFont(f);
      TDBarcode& b = *box->Barcode;
      b.SetBarCodeType(static_cast<TBarCodeType>(std::max(0, w->TypeCB->currentIndex())));
      b.SetChecksum(w->CalcCheckSumCB->isChecked());
      b.SetText(w->SingleBarcodeText());
      b.SetHumanReadable(w->ViewTextCB->isChecked() ? poCenter : poNone);
      b.SetRatio(w->ZRatio->value());
      b.SetVisible(true);
      const int width = Round(labelW * 70 / 100.0), height = Round(labelH * 70 / 100.0);
      box->SetBounds(Round((labelW - width) / 2.0 + x0), Round((labelH - height) / 2.0 + y0), width, height);
      box->IndexLeft = box->Left;
      box->IndexTop = box->Top;
    }
    repeat(box);
    break;
  }
  case TWizardForm::wtTable: {
    const int c = w->udCols->value(), r = w->udRows->value();
    // The table's place inside a label and its size.
    double insetX = 0, insetY = 0;
    int width = 0, height = 0;
    TPqAlignment h = tpqCenter;
    TTextLayout v = tlCenter;
    if (w->rbFixCellSize->isChecked()) {
      const double cw = w->spnColWidth->value(), ch = w->spnRowHeight->value();
      const double ppmm = ppi / 25.4;
      insetX = (w->LabW - c * cw * 10) / 2 * ppmm / 10;
      insetY = (w->LabH - r * ch * 10) / 2 * ppmm / 10;
      width = Round(c * cw * ppmm);
      height = Round(r * ch * ppmm);
      h = w->cboHAlign->currentIndex() == 0   ? tpqLeftJustify
          : w->cboHAlign->currentIndex() == 2 ? tpqRightJustify
                                              : tpqCenter;
      v = static_cast<TTextLayout>(std::clamp(w->cboVAlign->currentIndex(), 0, 2));
    } else {
      const double q = w->spnTStart->value() * ppi / 25.4;
      if (labelW - 2 * q <= 10 || labelH - 2 * q <= 10) {
        MessageBox(
            QStringLiteral("표를 만드는 위치가 라벨 절단선에서 너무 안쪽이어서 표를 만들 수 없습니다\r\n표를 "
                           "만들 위치를 조정하고 다시 시도하십시오"),
            QStringLiteral("표 만드는 위치 오류"), MB_OK | MB_ICONSTOP);
        break;
      }
      insetX = insetY = q;
      width = Round(labelW - 2 * q);
      height = Round(labelH - 2 * q);
    }
    // One table in the sheet's first label, repeated as linked copies like every other kind.
    TDrawGrid* g = nullptr;
    {
      TEditScope quiet(s->Document(), TEditMode::Quiet);
      g = TDrawGrid::CreateDrawGrid(pageH, Round(x0 + insetX), Round(y0 + insetY), width, height, r, c, h, v);
    }
    if (!g) break;
    repeat(g);
    s->SetPageIndex(pageIndex);
    pageH->IsSelPageChange = true;
    break;
  }
  default:
    break;
  }
  delete w;
  const int run = group->Group;
  group.reset();
  if (TPqStoreMgr* first = s->Document().Store->FirstOfGroup(run)) {
    // A template the run replaced holds none of the run's copies.
    const bool sameTemplate = templatePage == (VirtualReport ? VirtualReport->GetSelectedPage() : nullptr);
    extras->After(sameTemplate ? templatePage : nullptr, *s->Document().GetPages());
    extras->FromLabelAfter = s->Document().FromLabel;
    first->AroundGroup = [this, extras](bool IsUndo) { WizardRunAround(*extras, IsUndo); };
  }
  if (made > 0) s->Document().Store->SetModified(true);
  Wizarding = false;
  IsReceive = false;
  s->Invalidate();
  s->update();
}

void TMainForm::FollowRunSteps(TPqStoreMgr& First) {
  First.AroundGroup = [this, restore = std::move(First.AroundGroup)](bool IsUndo) {
    if (restore) restore(IsUndo);
    UpdatePageTabs();
    UpdatePageControls();
  };
}

void TMainForm::WizardRunAround(TWizardRunExtras& Run, bool IsUndo) {
  Job.RestoreRun(Run, IsUndo);
  UpdatePageTabs();
  UpdatePageControls();
}
