#pragma once
// A document on two surfaces (the visible one and the template), a data window that keeps its
// workbook in memory, and an object kind with a small record of its own.
#include "DocumentFixtures.h"
#include "TestBox.h"
#include "TestSupport.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/DataWindowLink.h"
#include "document/DocumentFile.h"
#include "document/LabelSize.h"
#include "document/ReportServices.h"
#include "document/pages/Page.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

inline QByteArray TestWorkbook() {
  return QByteArray("PK\x03\x04 workbook bytes", 19);
}

// The data window's spreadsheet as opaque workbook bytes with a sheet size.
class TFakeDataWindow : public TPlainDataWindow {
public:
  using TPlainDataWindow::TPlainDataWindow;
  void SetSheet(const QByteArray& Workbook, int Columns, int Rows) {
    TPlainDataWindow::LoadWorkbook(Workbook);
    FColumns = Columns;
    FRows = Rows;
  }
  void LoadWorkbook(const QByteArray& Bytes) override {
    if (Bytes.startsWith("BAD")) throw EReadError(QStringLiteral("not a workbook"));
    TPlainDataWindow::LoadWorkbook(Bytes);
    FColumns = Bytes.isEmpty() ? 0 : 3;
    FRows = Bytes.isEmpty() ? 0 : 5;
  }
  void SaveToFile(const QString& FileName) const override {
    CopiesWritten.push_back(FileName);
    TPlainDataWindow::SaveToFile(FileName);
  }
  mutable std::vector<QString> CopiesWritten;
};

// The main window with its visible surface and the template surface.
class TDocumentSetup {
public:
  TDocumentSetup() {
    RegisterDControl(ClassOf<TTestBox>());
    Main.Data = &Data;
    Main.Serve(Report, Template);
    Template.GetPages()->Add(QString());
    Main.lstLabelInfo().SetText(
        QStringLiteral("3100-3105(21칸)\n8.2677\n11.6929\n7\n3\n0.1574\n0.5118\n2.5984\n1."
                       "5118\n0\n0\n주소라벨\nstRoundRect\n0.0787\n16777215\nTrue"));
    Stock->SetInfoLines(Main.lstLabelInfo());
  }
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  // The window's data window, over the merge data of the window's job.
  TFakeDataWindow Data{&Main.Job.Source()};
  TTestReport Report;
  TTestReport Template;
  TScriptedBoxes Boxes;
  // The stock every page of the test documents is laid out on.
  std::shared_ptr<TIndexLabelSize> Stock = std::make_shared<TIndexLabelSize>();

  TPqPage* AddPage(const QString& Name) {
    TPqPage* page = Report.GetPages()->Add(Name);
    page->SetLabelSize(Stock);
    return page;
  }

  TTestBox* AddBox(TPqPage* Page, int Left, int Top, const QString& OnlyName, bool LinkDB = false,
                   Byte Col = 0, Word Row = 0) {
    auto* box = new TTestBox(Page);
    box->Left = Left;
    box->Top = Top;
    box->OnlyName = OnlyName;
    box->LinkDB = LinkDB;
    box->DBCol = Col;
    box->DBRow = Row;
    box->Text = QStringLiteral("텍스트 %1").arg(OnlyName);
    Page->AddObject(box);
    return box;
  }

  // Three pages of boxes, a template with a data-linked box, merge settings and a workbook.
  void FillDocument() {
    TPqPage* templ = Template.GetPages()->GetPage(0);
    AddBox(templ, 10, 10, QStringLiteral("101010"), true, 1, 0);
    for (int p = 0; p < 3; ++p) {
      TPqPage* page = AddPage(QStringLiteral("Page%1").arg(p + 1));
      page->Tag = p * 7;
      page->LabelCodeNumber = QStringLiteral("3105");
      for (int i = 0; i <= p; ++i)
        AddBox(page, 30 * i, 200 * p, QStringLiteral("2020%1%2").arg(p).arg(i), i == 0, 1, Word(p));
    }
    Report.HonorTitle = QStringLiteral("귀하");
    Report.HonorFont.Name = QStringLiteral("굴림");
    Report.HonorFont.SetSize(12);
    Report.HonorCol = 2;
    Report.ZipCol = 4;
    Report.Bar = true;
    Report.BarType = 7;
    Report.FromLabel = 3;
    Report.SelCol = {1, 2, -3};
    Report.SelRow = {1, 2, 3};
    Report.MergeSource().HonorTitles().SetText(QStringLiteral("님\n선생님\n귀하"));
    Report.PageInfo->SetColor(0x00F0F0F0);
    Data.SetSheet(TestWorkbook(), 3, 5);
  }

  QByteArray Save() {
    TMemoryStream s;
    SaveDocumentToStream(Report, s);
    return s.Bytes();
  }
};

// The plain content of a document container.
inline QByteArray Expand(const QByteArray& Container) {
  TMemoryStream s(Container);
  TMemoryStream plain;
  TPqZlibStream::DecompressionTo(s, plain);
  return plain.Bytes();
}

inline QByteArray Compressed(const QByteArray& Plain) {
  TMemoryStream s(Plain);
  TPqZlibStream::Compress(s, pclDefault);
  return s.Bytes();
}
