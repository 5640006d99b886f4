// Making objects in a document a label job shows: every new object asks for a fresh link name that
// no object of the shown document or its template bears. 10,000, 20,000 and 100,000 frames are
// made (100 to a sheet, beside a template of 100), alternating, each count three times; making n
// objects must grow linearly, so the time per object must stay flat. Before a time counts, the
// names made are checked: every object's name differs from every other's of both documents.
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"

#include "BenchSupport.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

constexpr int PerSheet = 100;

void Place(TPqPage& Page, int I) {
  auto* f = new TdCustomFrame(&Page);
  f->SetDiagram(&Page);
  f->SetBounds(20 + (I % 10) * 60, 20 + (I / 10) * 60, 50, 50);
}

// Seconds to make Count frames on fresh sheets of a shown document; false when two objects of
// the job bear one name.
bool MakeObjects(int Count, double& Secs) {
  TPqCustomReportPmm sheets, templ;
  TLabelJob job;
  templ.GetPages()->Add(QString());
  for (int i = 0; i < PerSheet; ++i)
    Place(*templ.GetPages()->GetPage(0), i);
  job.SetDocuments(&sheets, &templ);
  sheets.Store->StopStore = true;
  templ.Store->StopStore = true;

  const auto start = Clock::now();
  for (int made = 0; made < Count;) {
    TPqPage* page = sheets.GetPages()->Add(QString::number(sheets.GetPages()->Count() + 1));
    for (int i = 0; i < PerSheet && made < Count; ++i, ++made)
      Place(*page, i);
  }
  Secs = Seconds(start, Clock::now());

  std::unordered_set<QString> names;
  size_t objects = 0;
  for (TPqCustomReportPmm* report : {&sheets, &templ})
    for (int p = 0; p < report->GetPages()->Count(); ++p) {
      TPqPage* page = report->GetPages()->GetPage(p);
      for (int i = 0; i < page->Count(); ++i, ++objects)
        names.insert(page->GetObj(i)->OnlyName);
    }
  return objects == size_t(Count + PerSheet) && names.size() == objects;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  RegisterClass(ClassOf<TdCustomFrame>());
  const int counts[] = {10000, 20000, 100000};
  std::vector<double> times[3];
  for (int round = 0; round < 3; ++round)
    for (int c = 0; c < 3; ++c) {
      double secs = 0;
      if (!MakeObjects(counts[c], secs)) {
        std::printf("making %d objects: two objects bear one link name; no figure\n", counts[c]);
        return 1;
      }
      times[c].push_back(secs);
    }
  double perObject[3];
  for (int c = 0; c < 3; ++c) {
    perObject[c] = Median(times[c]) / counts[c];
    std::printf("make %6d objects: %8.1f ms (%.2f us an object, names all distinct)\n", counts[c],
                Median(times[c]) * 1000, perObject[c] * 1e6);
  }
  std::printf("time an object, 20,000 / 10,000: %.3f\n", perObject[1] / perObject[0]);
  std::printf("time an object, 100,000 / 10,000: %.3f\n", perObject[2] / perObject[0]);
  return 0;
}
