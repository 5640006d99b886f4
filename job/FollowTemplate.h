#pragma once
// A sheet shown brings the linked copies on it in line with their twins on the label template:
// each copy takes its twin's look, and its twin's move from its own place in its label, as far as
// what it is locked against allows. Showing a sheet is no edit of the person's: nothing of it is
// recorded.
class TPqCustomReportPmm;
class TPqPage;

void FollowTemplate(TPqCustomReportPmm& Shown, TPqPage& Sheet, TPqPage& Template);
