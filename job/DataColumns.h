#pragma once
// Taking a data column off a label job.
class TLabelJob;
class TPqControl;

// Object goes when data column Column is taken off (with ZipBar, only that column's address
// barcodes).
bool ShowsDataColumn(const TPqControl& Object, int Column, bool ZipBar);

// Every data-linked object of Job's documents that shows data column Column goes, on every sheet
// and on the template; with ZipBar only the address barcodes of that column go and the column stays
// linked, otherwise the shown document links the column no longer. Nothing of it is recorded: the
// data window's choice of columns does not come back with an undo, so neither do its objects.
void RemoveDataColumn(TLabelJob& Job, int Column, bool ZipBar);
