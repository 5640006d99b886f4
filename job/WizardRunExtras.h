#pragma once
// What a command that fills labels (the address wizard, consecutive numbering) makes beyond the
// entries of the sheets' undo store, kept on the first entry of its undo group.
#include "document/pages/Page.h"
#include "document/pages/Pages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <set>
#include <vector>

// What a run makes beyond the entries of the sheets' undo store: the copies on the label template
// and the sheets added for the copies. Undoing the run takes them away, redoing puts them back.
struct TWizardRunExtras {
  QStringList TemplateNames;
  // The template copies while the run is undone, as records: the template surface may be gone
  // before the undo store that keeps them.
  struct TRecord {
    QString Name;
    QByteArray Bytes;
  };
  std::vector<TRecord> HeldObjects;
  std::vector<std::unique_ptr<TPqPage>> HeldPages;
  QStringList AddedPages;
  int PagesBefore = 0;
  // The first label of data merge, which an address run moves to its start label.
  int FromLabelBefore = 0, FromLabelAfter = 0;

  // Notes what a run starts from: the template's objects (none without a template), the sheets and
  // the first label of data merge.
  void Before(const TPqPage* Template, const TPqPages& Pages, int FromLabel) {
    if (Template)
      for (int i = 0; i < Template->Count(); ++i)
        FTemplateBefore.insert(Template->GetObj(i));
    PagesBefore = Pages.Count();
    FromLabelBefore = FromLabelAfter = FromLabel;
  }
  // Takes down the template copies and the sheets the run added since Before.
  void After(const TPqPage* Template, const TPqPages& Pages) {
    if (Template)
      for (int i = 0; i < Template->Count(); ++i)
        if (const TPqControl* o = Template->GetObj(i); !FTemplateBefore.count(o) && !o->OnlyName.isEmpty())
          TemplateNames << o->OnlyName;
    for (int p = PagesBefore; p < Pages.Count(); ++p)
      AddedPages << Pages.GetPage(p)->GetName();
  }

private:
  std::set<const TPqControl*> FTemplateBefore;
};
