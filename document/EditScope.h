#pragma once
// One edit of a document's objects, opened and closed by scope. Whatever ends the scope (its
// end, a return, an exception) puts the stores it holds back as it found them, so an edit can
// never leave a document recording nothing or believing objects are still being loaded.
//
// The scope is the one place that turns a store's two switches. An operation says what kind of
// edit it makes (TEditMode). Nested scopes keep what the outer one chose: a quiet edit inside a
// quiet edit stays quiet when the inner one closes.
#include "document/Change.h"
#include "document/Store.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TPqCustomReportPmm;
class TPqControl;

enum class TEditMode {
  // The store records as its caller left it; the scope only guarantees the switches come back.
  Keep,
  // Setters and self-recording writers record nothing: the operation's gesture records its entries,
  // or none are kept.
  Quiet,
  // Objects are made or read in bulk: nothing records, pages do not list the arriving objects and
  // a destroyed object records no deletion.
  Build,
  // Objects are read in bulk, but the operation's setters still record as the caller left it.
  Load,
  // Changes record their own steps, even inside an outer quiet edit (the steps of a run that is
  // recorded entry by entry).
  Record,
};

class TEditScope {
public:
  TEditScope(TPqStore* Store, TEditMode Mode);
  TEditScope(TPqStore& Store, TEditMode Mode) : TEditScope(&Store, Mode) {}
  TEditScope(TPqCustomReportPmm* Document, TEditMode Mode);
  TEditScope(TPqCustomReportPmm& Document, TEditMode Mode) : TEditScope(&Document, Mode) {}
  // Several documents' stores at once (a sheet and its template); null entries are skipped.
  TEditScope(std::initializer_list<TPqCustomReportPmm*> Documents, TEditMode Mode);
  ~TEditScope();
  TEditScope(const TEditScope&) = delete;
  TEditScope& operator=(const TEditScope&) = delete;

  // The first store recorded before the scope opened: its caller did not stop it. An operation
  // that writes its own entries writes them only then.
  bool OuterRecords() const { return !FSaved.empty() && !FSaved.front().Stop; }

  // The rest of the scope edits as Mode says.
  void Switch(TEditMode Mode);
  // The switches stay as the scope has them when it closes. Only for a document freed right after
  // (one being destroyed, a scratch copy read and thrown away): its objects go with nothing
  // recorded and nobody edits it again.
  void KeepUntilFreed() { FKeepUntilFreed = true; }

private:
  struct TSaved {
    TPqStore* Store;
    bool Stop, Load;
  };
  void Put(const std::vector<TSaved>& Flags);
  std::vector<TSaved> FSaved;
  bool FKeepUntilFreed = false;
};

// Lasting turns of a store, made between edits rather than for one: a document starts recording
// once it is set up, stops for good as its window goes, and is done loading once the load or the
// step that needed it is over, whatever an interrupted one left.
void StartRecording(TPqStore& Store);
void StopRecording(TPqStore& Store);
void EndLoading(TPqStore& Store);

// Records Change of Object as one "Update" step of property group Group (0: the whole object):
// the group's record before and after, with Object's own setters silent meanwhile. The step is
// stored whatever the caller's switches, as a command the person gave is.
void RecordObjectUpdate(TPqCustomReportPmm& Document, TPqControl* Object, TChange Group,
                        const std::function<void()>& Change);
