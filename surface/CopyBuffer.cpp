// The object copy buffer of the surface. Until it is written, copying, cutting and pasting from
// the surface's keys do nothing.
#include "surface/PqReportPmm.h"

void TPqReportPmm::CopyToClipboard() {}

void TPqReportPmm::CutToClipboard() {}

void TPqReportPmm::PasteFromClipboard(bool, const QString&) {}

void TPqReportPmm::CopyDataToClipboard(bool) {}
