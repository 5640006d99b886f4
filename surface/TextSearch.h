#pragma once
// Finding and replacing texts in the objects of a design surface: the first text of each box and
// the texts of table cells, on the current page or on every page, forward, backward or round the
// whole page. What is found becomes the selection and its page the current one.
#include "platform/Types.h"

#include <QString>

class TPqControl;
class TPqReportPmm;

// Only the letters a to z have a case for the search; Hangul and the rest compare as they are.
bool TextMatches(const QString& Text, const QString& FindText, bool CaseSensitive, bool WholeText);
// Text with every occurrence of FindText replaced (with WholeText: ReplaceText itself).
QString ReplaceMatches(const QString& Text, const QString& FindText, const QString& ReplaceText,
                       bool CaseSensitive, bool WholeText);

// Examines one object of the selected page of Report; a match becomes the selection (a table: the
// table and its matching cells). True when anything matched.
bool FindTextInObject(TPqReportPmm& Report, TPqControl* Obj, const QString& FindText, bool CaseSensitive,
                      bool WholeText);

// Mode: 0 find next, 1 find, 2 replace in the selected object and then go on searching. Neither
// Forward nor Backward: forward round the whole page. True when a match was found and selected,
// or a box's text was replaced.
bool FindTextInObjects(TPqReportPmm& Report, const QString& FindText, const QString& ReplaceText,
                       bool CaseSensitive, Byte Mode, bool AllPages, bool Backward, bool Forward,
                       bool WholeText);
