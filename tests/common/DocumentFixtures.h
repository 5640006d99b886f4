#pragma once
// Small stand-ins for the surface widget and for an object kind, shared by the document tests.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "document/DataWindowLink.h"
#include "document/Document.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "platform/Canvas.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

// A document shown by a window that only counts what it was asked to repaint.
class TTestReport : public TPqCustomReportPmm, public TUnshownView {
public:
  TTestReport() : TUnshownView(static_cast<TPqCustomReportPmm&>(*this)) { SetView(this); }
  ~TTestReport() override { SetView(nullptr); }
  int Invalidates = 0;
  std::vector<TRect> InvalidatedRects;
  void Invalidate() override { ++Invalidates; }
  void InvalidateRect(const TRect& R, bool) override { InvalidatedRects.push_back(R); }
  using TPqCustomReportPmm::CommitEditors;
  using TPqCustomReportPmm::EditControlText;
  using TPqCustomReportPmm::EditorVisible;
  using TPqCustomReportPmm::GetComboListHeight;
  using TPqCustomReportPmm::HideComboList;
  using TPqCustomReportPmm::HideEditor;
  using TPqCustomReportPmm::Repaint;
  using TPqCustomReportPmm::ResetCursor;
  using TPqCustomReportPmm::SelectionEvent;
  using TPqCustomReportPmm::ShowComboList;
  using TPqCustomReportPmm::ShowEditor;
  using TPqCustomReportPmm::ShowReportPmmPreview;
  using TPqCustomReportPmm::UpdateEditorValue;
  using TPqCustomReportPmm::ValidateRect;
};

// A minimal object kind: a box whose handles and drags do nothing, counting notifications.
class TTestObject : public TPqControl {
  TW_DCONTROL_CLASS(TTestObject)
public:
  explicit TTestObject(TPqPage* AOwner) : TPqControl(AOwner) {}
  int AngleAppliedCount = 0;
  int HandlesMovedCount = 0;
  int RestoreCount = 0;
  void AngleApplied() override {
    ++AngleAppliedCount;
    TPqControl::AngleApplied();
  }
  void HandlesMoved() override { ++HandlesMovedCount; }
  void LinkPointMoved(TLinkPoint*) override {}
  void LinkPointAnchorMoved(TLinkPoint*, TAnchorChange) override {}
  QString GetName() const override { return Name; }
  void SetName(const QString& Value) override { Name = Value; }
  void RestoreData(const QString&, int, TMemoryStream&) override { ++RestoreCount; }
};

// A label job that records what the objects' restores hand on to the linked copies, instead of
// carrying it.
class TRecordingJob : public TLabelJob {
public:
  // The change and the handle and vertex moves the last restore handed on.
  TChange Restored = TChange::Whole;
  std::vector<QString> MovedFrames;
  std::vector<TPointX> TmpLinePnts;
  std::vector<TPoint> TmpPolyPnts;
  void MoveAllVisibleFrame(const QString& OnlyName, TChange Change, int DX, int DY) override {
    Restored = Change;
    MovedFrames.push_back(QStringLiteral("%1:%2,%3").arg(OnlyName).arg(DX).arg(DY));
  }
  void MoveAllVisibleDLine(const QString&, TChange Change, const std::vector<TPointX>& Moves) override {
    Restored = Change;
    TmpLinePnts = Moves;
  }
  void MoveAllVisiblePolygon(const QString&, TChange Change, int, int,
                             const std::vector<TPoint>& VertexMoves) override {
    Restored = Change;
    TmpPolyPnts = VertexMoves;
  }
  void MoveAllVisibleGrid(const QString&, TChange Change, int, int) override { Restored = Change; }
};

// The main window as the model sees it, holding the label job of the documents it shows. A test
// hands it to the documents that report to it (SetFormLink, or Serve for the window's pair).
class TFakeMainForm : public TPlainFormLink {
public:
  // Shows Report as the visible surface and Template as the off-screen one, both reporting here.
  void Serve(TPqCustomReportPmm& Report, TPqCustomReportPmm& Template) {
    Report.SetFormLink(this);
    Template.SetFormLink(this);
    Job.SetDocuments(&Report, &Template);
  }
  TRecordingJob Job;
  // The data window this window offers its documents, as the program's window offers its own;
  // nullptr: the plain one.
  TDataWindowLink* Data = nullptr;
  TDataWindowLink& DataWindow() const override { return Data ? *Data : TPlainFormLink::DataWindow(); }
  std::vector<int> PageTabs;
  void SelectPageTab(int PageIndex) override { PageTabs.push_back(PageIndex); }
  // What the model asked the person, and the answers given in turn (then the plain answers).
  struct TAsked {
    QString Text, Caption;
    unsigned Flags = 0;
  };
  std::vector<TAsked> Asked;
  std::vector<int> Answers;
  QString SaveFileAnswer;
  QByteArray ClipboardEmf;
  QImage ClipboardPixels;
  int MessageBox(const QString& Text, const QString& Caption, unsigned Flags) override {
    Asked.push_back({Text, Caption, Flags});
    if (Answers.empty()) return TPlainFormLink::MessageBox(Text, Caption, Flags);
    const int answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  QString AskSaveFileName(const QString&, const QString&) override { return SaveFileAnswer; }
  void CopyPictureToClipboard(const QByteArray& Emf, const QImage& Pixels) override {
    ClipboardEmf = Emf;
    ClipboardPixels = Pixels;
  }
};

// A surface with one current page named "Label"; the objects a test makes lie on it.
class TOnePageTest : public ::testing::Test {
protected:
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TTestReport Report;
  TPqPage* Page = nullptr;
  void SetUp() override {
    Report.SetFormLink(&Main);
    Main.Job.SetDocuments(&Report, nullptr);
    Page = Report.GetPages()->Add(QStringLiteral("Label"));
    Report.SetPageIndex(0);
  }
};

// A label job of two sheets and a one-page template, with undo on and frames registered; the
// tests place their objects on the pages.
class TTwoSheetJobTest : public ::testing::Test {
protected:
  TTempProgramFolder Folder;
  TTestReport Sheets, Template;
  TLabelJob Job;
  TPqPage* First = nullptr;
  TPqPage* Second = nullptr;
  TPqPage* TemplatePage = nullptr;
  TTwoSheetJobTest() {
    RegisterClass(ClassOf<TdCustomFrame>());
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    First = Sheets.GetPages()->Add(QStringLiteral("1"));
    Second = Sheets.GetPages()->Add(QStringLiteral("2"));
    Sheets.SetPageIndex(0);
    TemplatePage = Template.GetPages()->Add(QString());
    Template.SetPageIndex(0);
    Job.SetDocuments(&Sheets, &Template);
  }
};

// A data window that adds worksheets and writes cells, as the person's does.
class TSheetsDataWindow : public TPlainDataWindow {
public:
  using TPlainDataWindow::TPlainDataWindow;
  void SetCellText(int Row, int Column, const QString& Text) override { Source().SetCell(Row, Column, Text); }
  int AppendSheet() override {
    Source().Book()->AddSheet(QStringLiteral("Added"));
    return int(Source().Book()->Sheets.size()) - 1;
  }
};

// The record an object writes for one property group (0: the whole object).
template <class T> QByteArray RecordOf(T& Object, int Group = 0) {
  TMemoryStream s;
  TPqWriterStream w(s);
  Object.SaveToStream(w, Group);
  return s.Bytes();
}
