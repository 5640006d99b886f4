#pragma once
// What a person sees wrong in a linked layout: a box out of its label, two boxes of one label over
// each other.
#include "document/Document.h"
#include "document/LabelCells.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"

#include <QRect>
#include <QRectF>
#include <string>
#include <vector>

// The boxes of Report's sheet shown (or of Sheet) that reach out of the label they start in, and the
// pairs of boxes of one label that lie over each other: the linked layout's faults a person sees.
inline int LinkedLayoutFaults(TPqCustomReportPmm& Report, std::vector<std::string>* Said = nullptr,
                              TPqPage* Sheet = nullptr) {
  struct TBox {
    QRect Area;
    int Label;
    QString Name;
  };
  std::vector<TBox> boxes;
  int faults = 0;
  auto say = [&](const QString& Text) {
    ++faults;
    if (Said) Said->push_back(Text.toStdString());
  };
  TPqPage* page = Sheet ? Sheet : Report.GetSelectedPage();
  for (int i = 0; page && i < page->Count(); ++i) {
    auto* f = dynamic_cast<TdCustomFrame*>(page->GetObj(i));
    if (!f) continue;
    const QRect area(f->Left, f->Top, f->Width, f->Height);
    const auto hit = LabelCellHolding(&Report, f->Left, f->Top);
    const QString name = f->GetIndexName() + u'/' + QString::number(f->DBCol);
    if (!hit) {
      say(QStringLiteral("%1 lies on no label").arg(name));
      continue;
    }
    const QRectF label(hit->X, hit->Y, hit->Width, hit->Height);
    if (!label.adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(area)))
      say(QStringLiteral("%1 reaches out of label %2").arg(name).arg(hit->Position));
    boxes.push_back({area, hit->Position, name});
  }
  for (size_t a = 0; a < boxes.size(); ++a)
    for (size_t b = a + 1; b < boxes.size(); ++b)
      if (boxes[a].Label == boxes[b].Label && boxes[a].Area.intersects(boxes[b].Area))
        say(QStringLiteral("label %1: %2 over %3").arg(boxes[a].Label).arg(boxes[a].Name, boxes[b].Name));
  return faults;
}
