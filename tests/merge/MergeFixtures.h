#pragma once
// A merge document for the engine's tests and benchmark: a visible surface with one sheet of
// label stock, the template surface, an in-memory data sheet and the engine over them.
#include "TestSupport.h"
#include "document/DataWindowLink.h"
#include "document/ReportServices.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "merge/MergeEngine.h"
#include "tests/common/DocumentFixtures.h"
#include "tests/document/LabelStockFixtures.h"
#include "tests/merge/MergeRecords.h"

#include <QStringList>
#include <memory>

struct TMergeDocument {
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TTestReport Report;
  TTestReport Template;
  // The plain data link the main window offers, over the merge data of the window's job.
  TPlainDataWindow Data{&Main.Job.Source()};
  TMergeSource& Sheet = Data.Source();
  TPqMergeEngine Engine{Report, Template};

  explicit TMergeDocument(std::shared_ptr<TIndexLabelSize> Stock = TestStock(), bool ShapeLibrary = true) {
    // The boxes are the shape library's, as in the program.
    if (ShapeLibrary) RegisterShapeClasses();
    Sheet.NewBook();
    Main.Data = &Data;
    Main.Serve(Report, Template);
    TPqPage* page = Report.GetPages()->Add(QStringLiteral("1번"));
    page->SetLabelSize(std::move(Stock));
    Report.SetPageIndexField(0);
    Engine.TemplatePage();
  }
  ~TMergeDocument() {
    // Objects go before the links they were made under.
    Report.GetPages()->Clear();
    Template.GetPages()->Clear();
    Main.Job.SetDocuments(nullptr, nullptr);
    Main.Data = nullptr;
  }
  TPqPage& Page(int Index) { return *Report.GetPages()->GetPage(Index); }
  TPqPage& TemplatePage() { return Engine.TemplatePage(); }
  // Sheet with a heading row and Rows records of Columns columns: "r<row>c<column>".
  void FillSheet(int Rows, int Columns) {
    QStringList heading;
    for (int c = 0; c < Columns; ++c)
      heading << QStringLiteral("H%1").arg(c);
    Sheet.AddRow(heading);
    for (int r = 1; r <= Rows; ++r) {
      QStringList cells;
      for (int c = 0; c < Columns; ++c)
        cells << QStringLiteral("r%1c%2").arg(r).arg(c);
      Sheet.AddRow(cells);
    }
  }
  // Links the columns: what the data window does before it sends the data.
  void Link(const std::vector<int>& Columns) {
    Report.SelCol.assign(Columns.begin(), Columns.end());
    Sheet.TickColumns(Columns);
  }
};
