#pragma once
// A document of many sheets for the window tests whose work takes its time over each sheet (a
// print stopped halfway, a tab strip that scrolls).
#include "document/Document.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "surface/PqReportPmm.h"

// Count sheets added to the document as the add command adds them, each on the first sheet's
// stock, the last one shown as the command shows the sheet it added, and the window told of them
// as it is told of a document opened. A person adds a sheet at a
// time from the tab menu; what is tested here is the work done over a hundred of them, which would
// spend a minute of the test on the clicks.
inline void AddSheets(TMainForm& Form, TPqReportPmm& Surface, int Count) {
  TPqPages* pages = Surface.Document().GetPages();
  TPqPage* first = pages->GetPage(0);
  for (int i = 0; i < Count; ++i) {
    TPqPage* page = pages->Add(Form.NextPageName().trimmed());
    page->SetLabelSize(first->GetSharedLabelSize());
    page->LabelCodeNumber = first->LabelCodeNumber;
  }
  Surface.Document().SetPageIndex(pages->Count() - 1);
  Form.UpdatePageTabsAndControls();
}
