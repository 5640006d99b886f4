// The alignment panel of the left tool panel: objects placed in their label, against each other,
// spread evenly, or given a common width or height.
#include "base/Localization.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/ReportServices.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ProgramFolder.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include <QFile>
#include <QFrame>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

namespace {

// Left, top, width and height of a frame or table at 100 %.
struct TPlace {
  TPqControl* Obj = nullptr;
  int Index = 0;
  int X = 0, Y = 0, W = 0, H = 0;
};

TPlace PlaceOf(TPqControl* Obj, int Index) {
  TPlace p{Obj, Index};
  if (auto* grid = dynamic_cast<TDrawGrid*>(Obj)) {
    p.X = grid->GetLeft();
    p.Y = grid->GetTop();
    p.W = grid->GetWidth();
    p.H = grid->GetHeight();
  } else if (auto* frame = dynamic_cast<TdCustomFrame*>(Obj)) {
    p.X = frame->Left;
    p.Y = frame->Top;
    p.W = frame->Width;
    p.H = frame->Height;
  }
  return p;
}

} // namespace

void TMainForm::btnAlignClick() {
  ShowExplain(-1, false);
  SetButtonDown(TCommand::btnNone, true);
  auto* anchor = FindControl<QToolButton>(this, TCommand::btnAlign);
  auto* pnlAlign = FindControl<QFrame>(this, TCommand::pnlAlign);
  if (pnlAlign) {
    pnlAlign->setVisible(!pnlAlign->isVisible());
    if (pnlAlign->isVisible()) pnlAlign->raise();
    return;
  }
  // A button's tag is ten times its row plus its column: a damaged count or row holds no more.
  const int count = std::clamp(
      ReadIniValue(QStringLiteral("Label"), QStringLiteral("Align"), QStringLiteral("count")).toInt(), 0, 10);
  QPixmap glyphs;
  const QString sheet = GetExePath() + QStringLiteral("ico/Align.bmp");
  if (QFile::exists(sheet)) glyphs.load(sheet);
  pnlAlign = new QFrame(this);
  pnlAlign->setObjectName(NameOf(TCommand::pnlAlign));
  pnlAlign->setFrameShape(QFrame::Panel);
  pnlAlign->setAutoFillBackground(true);
  pnlAlign->resize(110, 25 * count + 10);
  for (int r = 0; r < count; ++r) {
    const QStringList hints =
        ReadIniValue(QStringLiteral("Label"), QStringLiteral("Align"), QString::number(r))
            .split(QLatin1Char('|'));
    for (int c = 0; c < std::min<int>(hints.size(), 10); ++c) {
      if (c == hints.size() - 1 && hints[c].isEmpty()) break;
      auto* b = new QToolButton(pnlAlign);
      const int tag = 10 * r + c;
      b->setObjectName(QStringLiteral("btnAlignKind%1").arg(tag));
      b->setProperty("Tag", tag);
      b->setGeometry(25 * c + 5, 25 * r + 5, 25, 25);
      b->setAutoRaise(true);
      b->setToolTip(LocalPhrase(hints[c]));
      if (!glyphs.isNull()) b->setIcon(glyphs.copy((tag % 10) * 16, (tag / 10) * 16, 16, 16));
      connect(b, &QToolButton::clicked, this, [this, tag] { AlignLbtnClick(tag); });
    }
  }
  const QPoint at = anchor ? anchor->mapTo(this, QPoint(0, anchor->height() + 1)) : QPoint(0, 0);
  pnlAlign->move(at);
  pnlAlign->show();
  pnlAlign->raise();
}

void TMainForm::HideAlignPanel() {
  auto* pnlAlign = FindControl<QFrame>(this, TCommand::pnlAlign);
  if (!pnlAlign) return;
  pnlAlign->hide();
  SetButtonDown(TCommand::btnDBProp, false);
}

void TMainForm::AlignLbtnClick(int K) {
  HideAlignPanel();
  TPqReportPmm* surface = Surface(*this);
  TPqPage* page = surface ? surface->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  std::vector<TPlace> places;
  for (int i = 0; i < page->SelectedCount(); ++i) {
    TPqControl* obj = page->GetSelectedObject(i);
    if (dynamic_cast<TDrawGrid*>(obj) || dynamic_cast<TdCustomFrame*>(obj)) places.push_back(PlaceOf(obj, i));
  }
  if (places.empty()) return;
  const auto byX = [](const TPlace& a, const TPlace& b) { return a.X < b.X; };
  const auto byY = [](const TPlace& a, const TPlace& b) { return a.Y < b.Y; };
  const TPlace& minX = *std::min_element(places.begin(), places.end(), byX);
  const TPlace& maxX = *std::max_element(places.begin(), places.end(), byX);
  const TPlace& minY = *std::min_element(places.begin(), places.end(), byY);
  const TPlace& maxY = *std::max_element(places.begin(), places.end(), byY);
  int minW = places[0].W, maxW = places[0].W, minH = places[0].H, maxH = places[0].H;
  for (const TPlace& p : places) {
    minW = std::min(minW, p.W);
    maxW = std::max(maxW, p.W);
    minH = std::min(minH, p.H);
    maxH = std::max(maxH, p.H);
  }
  // Spreading goes by where the objects stand, so the outermost ones stay and every other one
  // gets its share of the gap.
  std::vector<TPlace> order = places;
  if (K == 40) std::stable_sort(order.begin(), order.end(), byX);
  if (K == 41) std::stable_sort(order.begin(), order.end(), byY);
  TIndexLabelSize* stock = page->GetLabelSize();
  const int n = int(order.size());
  for (int k = 0; k < n; ++k) {
    const TPlace& p = order[k];
    int x = p.X, y = p.Y, w = p.W, h = p.H;
    // The label cell that holds the object's top-left corner; an object beyond every label stays.
    const std::optional<TLabelCellHit> cell = (K <= 2 || (K >= 7 && K <= 9) || (K >= 20 && K <= 22)) && stock
                                                  ? LabelCellHolding(drReport, p.X + 1, p.Y + 1)
                                                  : std::nullopt;
    if (cell) {
      const int lw = cell->Width, lh = cell->Height;
      const int x0 = Round(cell->X), y0 = Round(cell->Y);
      const bool tableRowKind = K >= 7 && K <= 9 && dynamic_cast<TDrawGrid*>(p.Obj);
      if (K == 0) x = x0;
      if (K == 1) x = x0 + Round((lw - p.W) / 2.0);
      if (K == 2) x = x0 + lw - p.W - 1;
      if (!tableRowKind) {
        if (K == 7 || K == 20) y = y0;
        if (K == 8 || K == 21) y = y0 + Round((lh - p.H) / 2.0);
        if (K == 9 || K == 22) y = y0 + lh - p.H - 1;
      }
    }
    switch (K) {
    case 10:
      x = minX.X;
      break;
    case 11:
      x = minX.X + minX.W - p.W;
      break;
    case 12:
      x = maxX.X;
      break;
    case 13:
      x = maxX.X + maxX.W - p.W;
      break;
    case 30:
      y = minY.Y;
      break;
    case 31:
      y = minY.Y + minY.H - p.H;
      break;
    case 32:
      y = maxY.Y;
      break;
    case 33:
      y = maxY.Y + maxY.H - p.H;
      break;
    case 40:
      if (n > 1) x = minX.X + Round(double(maxX.X - minX.X) * k / (n - 1));
      break;
    case 41:
      if (n > 1) y = minY.Y + Round(double(maxY.Y - minY.Y) * k / (n - 1));
      break;
    case 50:
      w = minW;
      break;
    case 51:
      w = maxW;
      break;
    case 52:
      h = minH;
      break;
    case 53:
      h = maxH;
      break;
    default:
      break;
    }
    const bool size = K >= 50 && K <= 53;
    if (x == p.X && y == p.Y && w == p.W && h == p.H) {
      ApplyToLinkedCopies(p.Index, size ? 202 : 201);
      continue;
    }
    const int group = size ? 202 : 201;
    RecordChange(p.Obj, group, group, p.Index, [&] {
      if (auto* grid = dynamic_cast<TDrawGrid*>(p.Obj)) {
        const int scale = surface->Document().GetViewScale();
        if (size)
          grid->ResizeToRightBottom(Round(double(x + w) * scale / 100), Round(double(y + h) * scale / 100));
        else
          grid->MoveToLeftTop(Round(double(x) * scale / 100), Round(double(y) * scale / 100));
      } else if (auto* frame = dynamic_cast<TdCustomFrame*>(p.Obj)) {
        if (size) {
          frame->SetWidth(w);
          frame->SetHeight(h);
        } else {
          frame->SetBounds(x, y, frame->Width, frame->Height);
        }
      }
    });
  }
  surface->Invalidate();
}
