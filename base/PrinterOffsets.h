#pragma once
// The print offsets remembered per printer in User.ini [Printer]: entries 0 .. count - 1 read
// "model,left,top,True|False" (millimetres, and whether the paper sits centred in the tray), and
// Queue<n> names the print queue entry n belongs to. Model names of CUPS drivers hold commas
// ("..., driverless, cups-filters 1.28.17"), so an entry is read from its end. Entries without
// a queue come from older settings and still apply to every printer whose queue or model name
// contains theirs.
#include <QString>

#include <optional>
#include <vector>

struct TPqPrinterOffset {
  int Key = -1;  // the entry's number in [Printer]
  QString Queue; // empty for an older entry
  QString Model;
  double Left = 0, Top = 0;
  bool Center = false;
};

// "model,left,top,True|False"; false when the two numbers do not read or the model is empty.
bool ParsePrinterOffset(const QString& Text, TPqPrinterOffset& Entry);
QString PrinterOffsetText(const TPqPrinterOffset& Entry);

// Every readable entry, in key order.
std::vector<TPqPrinterOffset> ReadPrinterOffsets();
// The entry stored for this queue and model, else the first older entry whose name occurs in
// the queue's or the model's name. An empty model matches nothing.
std::optional<TPqPrinterOffset> FindPrinterOffset(const QString& Queue, const QString& Model);
// Rewrites the entry of this queue and model, or adds one and raises count. Nothing is stored
// (false) for an empty model or when User.ini cannot be written.
bool StorePrinterOffset(const QString& Queue, const QString& Model, double Left, double Top, bool Center);

// [Printer] Testing, left by a test print: the model, ";" and the centring flag. The flag
// follows the last ";", since a model name may hold one.
QString PrinterTestingText(const QString& Model, bool Center);
bool ParsePrinterTesting(const QString& Text, QString& Model, QString& Flag);
