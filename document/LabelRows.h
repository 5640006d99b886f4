#pragma once
// The rows of a document's labels and the merge source's ticked rows are two facts. The labels'
// rows (TDocumentServices::SelRow) are stored with the document, one per label in label order, and
// a row may stand for more than one label. The ticked rows are the person's choice on the active
// sheet of the job's merge source, a row at most once where a workbook keeps them. Each turns into
// the other only here.
#include "platform/Classes.h"

#include <vector>

class TDocumentServices;

// The ticked rows Ticks as row numbers, in list order; an entry that names no row reads as row 0.
std::vector<int> TickedRowsOf(const TStrings& Ticks);
// The labels of Document take Rows, one each in order, keeping the titles the merge source holds:
// what reading a document, ticking every row, repeating one and unlinking (no rows) do.
void SetLabelRows(TDocumentServices& Document, std::vector<int> Rows);
// The labels of Document take Rows, one each in order, and each starts with the common honorific
// title: what linking the ticked rows does.
void LinkLabelRows(TDocumentServices& Document, std::vector<int> Rows);
// The labels that show Row go from Document's rows, each with its honorific title, so every label
// left keeps its own row and title: what taking a record off the print does.
void RemoveLabelRecord(TDocumentServices& Document, int Row);
// Ticks becomes the labels' rows of Document, in label order: what a read document hands its data.
void TickLabelRows(const TDocumentServices& Document, TStrings& Ticks);
