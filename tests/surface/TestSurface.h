#pragma once
// A design surface over a document of its own, for tests that need no label job: the document is
// held ahead of the surface, so that it goes after the surface as a job's document does.
#include "document/Document.h"
#include "surface/PqReportPmm.h"

struct TShownDocument {
  TPqCustomReportPmm Shown;
};

class TTestSurface : private TShownDocument, public TPqReportPmm {
public:
  TTestSurface() : TPqReportPmm(TShownDocument::Shown) {}
};
