#pragma once
// Consecutive numbering of labels: what a person chooses for one run, and the text each label gets.
#include <QString>

class TPqControl;

// One numbering: Start to End by Step, each number between Head and Tail, from label FromLabel
// (counted from 1 row by row over all the sheets) on; as numbered text, EqualWidth padding every
// number with zeros to the widest one's digits, or as numbered barcodes.
struct TLabelNumbering {
  bool Barcodes = false;
  QString Head, Tail;
  int Start = 1, End = 1, Step = 1;
  bool EqualWidth = false;
  int FromLabel = 1;
};

// Box takes the numbering: its numbering or numbered-barcode flag and the range. A barcode of
// numbers is a numbered barcode; the box's data-column barcode flag is another thing and stays.
void ApplyNumbering(const TLabelNumbering& Numbering, TPqControl& Box);

// The text of number V between Header and Tail; Padded fills it with zeros to MaxLength digits, a
// minus sign going before the zeros.
QString SerialText(const QString& Header, const QString& Tail, long long V, int MaxLength, bool Padded);
