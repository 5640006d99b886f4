// The object copy buffer of the surface: copy writes the chosen objects into a file of the program
// folder, paste reads that file (or a sample file) and adds its objects with new names, new link
// names, shifted places and one undo step each.
#include "surface/CopyBuffer.h"

#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/EditScope.h"
#include "document/InflateStream.h"
#include "document/MainFormLink.h"
#include "document/ReadLimits.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/ObjectRecord.h"
#include "document/pages/Pages.h"
#include "job/Gesture.h"
#include "platform/Application.h"
#include "platform/FileWrites.h"
#include "platform/RegularFiles.h"
#include "platform/RichText.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <limits>

const char* const CopiedObjectsMime = "application/x-tagweller-objects";

QString CopyBufferFileName() {
  return ProgramPath(QStringLiteral("CopyObj.acp"));
}

QString CopyBufferWriteFailure(const QString& FileName, int Errno) {
  const QFileInfo file(FileName);
  return Application.IsEnglish()
             ? QStringLiteral("The copied objects cannot be kept in the file %1 of the folder %2: %3.")
                   .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()),
                        SystemErrorText(Errno))
             : QStringLiteral("복사한 개체를 %2 폴더의 %1 파일에 저장할 수 없습니다: %3.")
                   .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()),
                        SystemErrorText(Errno));
}

QString SampleBufferFileName() {
  return ProgramPath(QStringLiteral("sample\\sample.lds"));
}

namespace {

int RoundX(double V) {
  return int(std::lround(V));
}

bool IsLineObject(const TPqControl* O) {
  return dynamic_cast<const TCustomDiagramLine*>(O) != nullptr;
}

// The smallest rounded handle point of a line.
TPoint LineLeftTop(TCustomDiagramLine& L) {
  TPoint p(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
  for (int i = 0; i < L.Handles->Count(); ++i) {
    const TStretchHandle* h = L.Handles->Items(i);
    p.X = std::min(p.X, RoundX(h->GetOrX()));
    p.Y = std::min(p.Y, RoundX(h->GetOrY()));
  }
  return p;
}

// Where an object's group corner counts from: tables and frames by their left and top, lines by
// their handles.
TPoint ObjectLeftTop(TPqControl* O) {
  if (auto* g = dynamic_cast<TDrawGrid*>(O)) return TPoint(g->GetLeft(), g->GetTop());
  if (auto* l = dynamic_cast<TCustomDiagramLine*>(O)) return LineLeftTop(*l);
  if (auto* f = dynamic_cast<TdCustomFrame*>(O)) return TPoint(f->Left, f->Top);
  return TPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
}

// Moves an object by (DX, DY) design pixels; a line's remembered handles follow, so that the next
// drag starts from where it now lies.
void ShiftObject(TPqControl* O, int DX, int DY) {
  if (auto* g = dynamic_cast<TDrawGrid*>(O)) {
    const int scale = g->ViewScale();
    if (DX == 0 && DY == 0) return;
    g->MoveToLeftTop(RoundX((g->GetLeft() + DX) * scale / 100.0), RoundX((g->GetTop() + DY) * scale / 100.0));
  } else if (auto* l = dynamic_cast<TCustomDiagramLine*>(O)) {
    l->ShiftHandles(DX, DY);
    const_cast<TStretchHandles&>(l->OldHandles()).Assign(l->Handles.get());
  } else if (auto* f = dynamic_cast<TdCustomFrame*>(O)) {
    if (DX != 0 || DY != 0) f->SetBounds(f->Left + DX, f->Top + DY, f->Width, f->Height);
  }
}

// The surface is pasting until the paste ends, however it ends.
class TPastingScope {
public:
  explicit TPastingScope(TPqReportPmm& Report) : FReport(Report) { FReport.IsPasting = true; }
  ~TPastingScope() { FReport.IsPasting = false; }
  TPastingScope(const TPastingScope&) = delete;
  TPastingScope& operator=(const TPastingScope&) = delete;

private:
  TPqReportPmm& FReport;
};

// The objects a copy can carry: those the buffer's reader knows how to place again.
bool IsCopyable(const TPqControl* O) {
  return dynamic_cast<const TDrawGrid*>(O) || dynamic_cast<const TCustomDiagramLine*>(O) ||
         dynamic_cast<const TdCustomFrame*>(O);
}

} // namespace

std::vector<TPqControl*> ReadCopyBuffer(TStream& Container, TPqPage& Page) {
  // Inflated as the objects are read: a copy of many objects is never held whole in its plain
  // form, whose fresh pages cost a large paste more than its objects.
  TInflateStream plain(Container);
  TPqReaderStream reader(plain);
  const int32_t count = reader.ReadInteger();
  // Every object takes at least the length of its class name.
  if (count < 0 || count > MaxPageObjects || int64_t(count) * 4 > plain.Remaining())
    throw EReadError(QStringLiteral("Stream read error"));
  TPqCustomReportPmm* report = Page.GetReportPmm();
  TPqStore* store = report ? report->Store.get() : nullptr;
  std::vector<TPqControl*> added;
  try {
    for (int32_t i = 0; i < count; ++i)
      added.push_back(ReadObjectRecord(reader, Page,
                                       [&Page] { return Page.NewDefaultName(QStringLiteral("DrawGrid")); }));
  } catch (...) {
    // Nothing of a damaged buffer stays, and taking it away again records nothing.
    TEditScope quiet(store, TEditMode::Build);
    for (auto it = added.rbegin(); it != added.rend(); ++it)
      Page.Remove(*it);
    throw;
  }
  return added;
}

QString CopiedObjectsText(const std::vector<TPqControl*>& Objects) {
  QStringList lines;
  for (TPqControl* o : Objects) {
    if (dynamic_cast<TDrawGrid*>(o)) continue;
    for (int i = 0; i < o->TextCells->Count(); ++i) {
      QString text = o->TextCells->Items(i)->GetText();
      if (IsRtfText(text)) {
        QTextDocument doc;
        RtfToDocument(text, doc);
        text = doc.toPlainText();
      }
      if (!text.trimmed().isEmpty()) lines << text;
    }
  }
  return lines.join(QLatin1Char('\n'));
}

// ---- the surface's commands ----

void TPqReportPmm::CopyToClipboard(TCopyTarget Target) {
  CopyDataToClipboard(false, Target);
}

void TPqReportPmm::CutToClipboard() {
  if (CopyDataToClipboard(false)) MainLink().DeleteSelection();
}

bool TPqReportPmm::CopyDataToClipboard(bool Tmp, TCopyTarget Target) {
  TSurfaceMainLink& main = MainLink();
  TPqPage* page = nullptr;
  std::vector<TPqControl*> objects;
  if (Tmp) {
    page = main.StripPage();
    if (!page) return false;
    for (int i = 0; i < page->Count(); ++i)
      objects.push_back(page->GetObj(i));
  } else {
    page = Document().GetSelectedPage();
    if (!page) return false;
    for (int i = 0; i < page->SelectedCount(); ++i)
      objects.push_back(page->GetSelectedObject(i));
  }
  std::erase_if(objects, [](TPqControl* O) { return !IsCopyable(O); });
  if (objects.empty()) return false;
  CopyPageNM = page->GetName();
  IsDM = false;

  if (Tmp) {
    // A layout of address fields only is a zip-code layout: the main window places an address
    // block from these slots instead of pasting.
    std::vector<TSampleSlot> layout;
    for (TPqControl* o : objects) {
      auto* f = dynamic_cast<TdCustomFrame*>(o);
      if (!f) continue;
      const QString index = f->GetIndexName();
      const int at = index.indexOf(QLatin1String("Zipcode"));
      if (at < 0) {
        IsDM = false;
        layout.clear();
        break;
      }
      IsDM = true;
      TSampleSlot s;
      s.Font = *f->Font;
      s.Left = f->Left;
      s.Top = f->Top;
      s.Width = f->Width;
      s.Height = f->Height;
      s.Align = f->AlHorzPos;
      s.Index = index.mid(at + 7, 1);
      layout.push_back(s);
    }
    if (OnSampleLayout) OnSampleLayout(IsDM, std::move(layout));
  }

  const bool sampleFile = Target == TCopyTarget::Sample || main.GetSampling();
  const QString fileName = sampleFile ? SampleBufferFileName() : CopyBufferFileName();
  if (!Tmp) {
    Document().RegPoint = TPoint(0, 0);
    if (Document().IsRegUser) {
      TPoint least(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
      for (TPqControl* o : objects) {
        const TPoint p = ObjectLeftTop(o);
        least.X = std::min(least.X, p.X);
        least.Y = std::min(least.Y, p.Y);
      }
      Document().RegPoint = TPoint(least.X - 20, least.Y - 20);
    }
  }
  TMemoryStream buffer;
  {
    TEditScope reading(Document(), TEditMode::Load);
    // A copy carries what the cells hold, as a saved document does.
    const bool withData = Document().SaveDataInfo;
    Document().SaveDataInfo = true;
    struct TRestore {
      bool& Flag;
      bool Value;
      ~TRestore() { Flag = Value; }
    } restore{Document().SaveDataInfo, withData};
    TPqWriterStream writer(buffer, true);
    writer.WriteInteger(int32_t(objects.size()));
    for (TPqControl* o : objects) {
      writer.WriteStringW(o->ClassName());
      if (Tmp) {
        o->SaveToStream(writer, 0);
        continue;
      }
      Document().IsRegUser = true;
      Document().IsRegLine = IsLineObject(o);
      try {
        o->SaveToStream(writer, 0);
      } catch (...) {
        Document().IsRegUser = Document().IsRegLine = false;
        throw;
      }
      Document().IsRegUser = Document().IsRegLine = false;
    }
    writer.Flush();
  }
  TPqZlibStream::Compress(buffer, pclDefault);
  // The old buffer is replaced only by a complete new one.
  if (const int error = WriteWholeFile(fileName, buffer.Bytes())) {
    MessageBoxW(nullptr, CopyBufferWriteFailure(fileName, error), Tr("오류", "Error"), MB_OK | MB_ICONERROR);
    return false;
  }

  ++ClipNum;
  for (int i = 0; i < Document().GetPages()->Count(); ++i)
    Document().GetPages()->GetPage(i)->PasteNum = 0;
  page->PasteNum = 1;
  main.EnablePaste();
  // Other programs get the texts; a paste here knows the mark and takes the objects.
  if (!Tmp && !sampleFile) {
    if (QClipboard* clip = QGuiApplication::clipboard()) {
      auto* mime = new QMimeData;
      mime->setText(CopiedObjectsText(objects));
      mime->setData(QString::fromLatin1(CopiedObjectsMime), fileName.toUtf8());
      clip->setMimeData(mime);
    }
  }
  return true;
}

bool TPqReportPmm::DropFromClipboard(TPoint Drop) {
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return false;
  TSurfaceMainLink& main = MainLink();
  // A sample dropped on a sheet lands on the label it was dropped in; on a page of no labels
  // it is no drag any more and goes where a plain paste would.
  if (main.GetIsSample() && !IsDM) {
    if (!page->GetLabelSize())
      main.SetClipDrag(false);
    else if (const std::optional<TLabelCellHit> cell =
                 LabelCellHolding(Document().ShownDocument(), Drop.X, Drop.Y))
      Drop = TPoint(RoundX(cell->X), RoundX(cell->Y));
  }
  return PasteFromClipboard(false, QString(),
                            main.GetClipDrag() ? std::optional<TPoint>(Drop) : std::nullopt);
}

bool TPqReportPmm::PasteFromClipboard(bool IsClipBand, const QString& APath, std::optional<TPoint> At) {
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return false;
  ++AddOnlyNameInt;
  TSurfaceMainLink& main = MainLink();
  // Every object read and recorded asks for the same settings: look at their files once.
  TIniReadScope settings;
  // However many objects arrive, one undo takes the paste back.
  TGesture gesture(Document());

  // Only where the selection was and where the pasted objects go is painted again: a paste onto a
  // full sheet repainted all of it.
  BeginSelectionChange();
  UnselectShown();
  EndSelectionChange();

  const QString fileName = !APath.isEmpty()     ? APath
                           : main.GetSampling() ? SampleBufferFileName()
                                                : CopyBufferFileName();
  std::vector<TPqControl*> pasted;
  {
    TPastingScope pasting(*this);
    if (APath.isEmpty() && !QFileInfo::exists(fileName)) {
      Invalidate();
      return false;
    }
    // The objects arrive as read; only the paste as a whole is recorded, by its own entries.
    TEditScope edit(Document(), TEditMode::Build);
    // Read as any file a name leads to: a pipe or a device under the buffer's name is refused,
    // not waited on, and a file that cannot be opened says why.
    QByteArray bytes;
    const TFileCheck check = ReadRegularFile(fileName, MaxDocumentFileBytes, bytes);
    if (check.Refusal != TFileRefusal::None) {
      Invalidate();
      const QString why = FileRefusalReason(fileName, check, MaxDocumentFileBytes);
      MessageBoxW(
          nullptr,
          Application.IsEnglish()
              ? QStringLiteral("The copied objects cannot be read from the file %1: %2.").arg(fileName, why)
              : QStringLiteral("복사해 둔 개체를 %1 파일에서 읽을 수 없습니다: %2.").arg(fileName, why),
          Tr("오류", "Error"), MB_OK | MB_ICONERROR);
      return false;
    }
    try {
      TMemoryStream container(bytes);
      container.SetPosition(0);
      pasted = ReadCopyBuffer(container, *page);
    } catch (const Exception& e) {
      Invalidate();
      QString text;
      MsgText(QStringLiteral("PasteDamaged"), text);
      if (text.isEmpty())
        text = Application.IsEnglish()
                   ? QStringLiteral("The copied objects cannot be read: the file is damaged.")
                   : QStringLiteral("복사해 둔 개체를 읽을 수 없습니다. 파일이 손상되었습니다.");
      text += QStringLiteral("\n") + fileName;
      // A reader that knows more (a picture beyond its bounds) says it in the person's language;
      // the bare read error only repeats that the file is damaged, in English.
      if (e.Message() != QLatin1String(SReadError)) text += QStringLiteral(": ") + e.Message();
      MessageBoxW(nullptr, text, Tr("오류", "Error"), MB_OK | MB_ICONERROR);
      return false;
    }

    const bool named = !IsClipBand && !page->GetName().isEmpty() && page->GetName() != QLatin1String("@");
    const bool place = IsClipBand || At.has_value();
    const bool fromHere = page->GetName() == CopyPageNM;
    const int step = int(page->PasteNum);
    TPoint least(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    // The stored names are no one's now: the new names are counted without them.
    for (TPqControl* o : pasted)
      o->SetName(QString());
    TDefaultNamer names(*page);
    BeginSelectionChange();
    for (TPqControl* o : pasted) {
      if (named) o->SetName(names.Next(o->ClassName().mid(1)));
      // One generator hands out link names: a pasted object is linked to nothing.
      o->SetOnlyName(NewOnlyName(&Document()));
      if (!IsClipBand && !dynamic_cast<TDrawGrid*>(o)) o->SetSelected(true);
      if (place) {
        const TPoint p = ObjectLeftTop(o);
        least.X = std::min(least.X, p.X);
        least.Y = std::min(least.Y, p.Y);
        continue;
      }
      // Every paste of one copy lands a step further on, so that copies do not hide each other.
      if (dynamic_cast<TDrawGrid*>(o)) {
        if (fromHere) ShiftObject(o, step * 10, step * 10);
      } else if (IsLineObject(o)) {
        ShiftObject(o, fromHere ? step * 30 : 0, fromHere ? step * 30 : 0);
      } else {
        ShiftObject(o, step * 10, step * 10);
      }
    }
    EndSelectionChange();

    if (place && !pasted.empty()) {
      int dx = 0, dy = 0;
      if (At) {
        dx = least.X - At->X;
        dy = least.Y - At->Y;
      } else if (!Document().FormLink().IsConvertSample) {
        dx = least.X - 20;
        dy = least.Y - 20;
      }
      if (!At && main.GetIsSample()) dx = dy = 0;
      for (TPqControl* o : pasted)
        ShiftObject(o, -dx, -dy);
    }
    edit.Switch(TEditMode::Keep);
    if (named)
      for (TPqControl* o : pasted)
        gesture.Created(*o);
    if (!place) ++page->PasteNum;
  }
  if (!pasted.empty()) gesture.Changed();
  for (TPqControl* o : pasted)
    InvalidateShown(*o);
  // Where the selection was and where the objects went is all the paste changed on the sheet.
  gesture.RepaintedByCaller();
  return !pasted.empty();
}

void TPqReportPmm::DeleteSample(const QString& Category, int Index) {
  const QString folder = ProgramPath(QStringLiteral("sample\\"));
  if (Category != QStringLiteral("사용자")) {
    MessageBoxW(
        nullptr,
        Tr("사용자 탭 개체들만 삭제할 수 있습니다!", "Only the objects of the user tab can be deleted!"),
        Application.Title, MB_OK | MB_ICONINFORMATION);
    return;
  }
  const QDir dir(folder + Category);
  const QStringList files = dir.entryList({QStringLiteral("*.lds")}, QDir::Files, QDir::Name);
  if (Index < 0 || Index >= files.size()) return;
  QFile::remove(dir.filePath(files[Index]));
}
