// The alignment panel of the left tool panel: objects placed in their label, against each other,
// spread evenly, or given a common width or height.
#include "base/Localization.h"
#include "base/PqIni.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ProgramFolder.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

#include <QFile>
#include <QFrame>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

// The panel is built on the first click and kept; later clicks just show or hide it, without
// reading the ini entries again.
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
  // Without the image file the pixmap stays null and the buttons get tooltips but no icons.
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
      // A closing separator leaves an empty last part: "A|B|" splits into three and makes two
      // buttons. An empty part elsewhere still gets its button, so the columns after it keep their
      // tags.
      if (c == hints.size() - 1 && hints[c].isEmpty()) break;
      auto* b = new QToolButton(pnlAlign);
      // Row 2, column 3 gives tag 23: the button stands at 80, 55 and its icon is cut from 48, 32
      // of the image.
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
  // The point just under the button, in window coordinates because the panel is a child of the
  // window.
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

// The panel goes away even when nothing is arranged. Redraw and state refresh follow only if the
// tag maps to an arrangement and the job reports success.
void TMainForm::AlignLbtnClick(int K) {
  HideAlignPanel();
  TPqReportPmm* surface = Surface(*this);
  const std::optional<TArrange> kind = ArrangeOfTag(K);
  if (surface && kind && Job.ArrangeSelection(*kind)) {
    surface->Invalidate();
    RefreshShownState();
  }
}
