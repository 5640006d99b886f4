#pragma once
// The printing tests' paper: the machine's print device pointed at the CUPS test queue.
#include "TestSupport.h"
#include "base/PqPrnDevice.h"

#include <gtest/gtest.h>
#include <string>

// Points the print device at the test queue; false when the queue cannot be reached.
inline bool PointAtTestQueue() {
  TPqPrintDevice& device = PrintDevice();
  device.Refresh();
  const int queue = device.FindPrintDevice(TestQueueName(), QString());
  if (queue < 0) return false;
  device.SetPrinterIndex(queue);
  return true;
}

inline std::string TestQueueMissing() {
  return "CUPS queue " + TestQueueName().toStdString() + " is not reachable (scripts/cups-queue adds it)";
}

// Points the print device at the test queue on A4 paper, or skips the test where the queue cannot
// be reached. A queue that is there but takes no A4 is a failure, not a skip.
#define TW_PRINT_ON_TEST_QUEUE_A4()                                                                          \
  do {                                                                                                       \
    if (!PointAtTestQueue()) GTEST_SKIP() << TestQueueMissing();                                             \
    ASSERT_TRUE(PrintDevice().SelectPaper(DMPAPER_A4)) << "the test queue takes A4 paper";                   \
  } while (0)

// The same for fixtures that skip whichever is missing: the queue or its A4 paper.
inline bool PointAtTestQueueOnA4() {
  return PointAtTestQueue() && PrintDevice().SelectPaper(DMPAPER_A4);
}

// Prints into the PDF file Pdf at full size, from the sheet's corner, without the test pattern;
// with the labels' cut lines when CutLines is set.
inline void PrintWholeSheetsInto(TPqPrintDevice& Device, const QString& Pdf, bool CutLines) {
  Device.FileName = Pdf;
  Device.LeftMargine = Device.TopMargine = 0;
  Device.IsAlignCenter = false;
  Device.PrintZoom = 100;
  Device.IsPrintLine = CutLines;
  Device.IsPrintTest = false;
}
