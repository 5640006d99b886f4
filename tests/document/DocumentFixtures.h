#pragma once
// Small stand-ins for the surface widget and for an object kind, shared by the document tests.
#include "document/MainFormLink.h"
#include "document/Registry.h"
#include "document/ReportPmm.h"
#include "platform/Canvas.h"

#include <QString>
#include <vector>

// A surface without a window that counts what it was asked to repaint.
class TTestReport : public TPqCustomReportPmm {
public:
  int Invalidates = 0;
  std::vector<TRect> InvalidatedRects;
  void Invalidate() override { ++Invalidates; }
  void InvalidateRect(const TRect& R, bool) override { InvalidatedRects.push_back(R); }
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

// The main window as the model sees it, recording the linked-copy calls.
class TFakeMainForm : public TMainFormLink {
public:
  TFakeMainForm() { FPrevious = SetMainFormLink(this); }
  ~TFakeMainForm() override { SetMainFormLink(FPrevious); }
  std::vector<QString> MovedFrames;
  std::vector<int> PageTabs;
  void SelectPageTab(int PageIndex) override { PageTabs.push_back(PageIndex); }
  void MoveAllVisibleFrame(const QString& OnlyName, int DX, int DY) override {
    MovedFrames.push_back(QStringLiteral("%1:%2,%3").arg(OnlyName).arg(DX).arg(DY));
  }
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
    if (Answers.empty()) return TMainFormLink::MessageBox(Text, Caption, Flags);
    const int answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  QString AskSaveFileName(const QString&, const QString&) override { return SaveFileAnswer; }
  void CopyPictureToClipboard(const QByteArray& Emf, const QImage& Pixels) override {
    ClipboardEmf = Emf;
    ClipboardPixels = Pixels;
  }

private:
  TMainFormLink* FPrevious = nullptr;
};
