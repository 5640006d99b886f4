// Fuzzes the RTF reader (and the writer on what it read): damaged rich text keeps what can be read.
#include "platform/RichText.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzInit(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Label texts reach the reader as text; Latin-1 keeps every byte as one character.
  const QString rtf = QString::fromLatin1(FuzzBytes(Data, Size));
  QTextDocument doc;
  RtfToDocument(rtf, doc);
  QTextDocument again;
  RtfToDocument(DocumentToRtf(doc), again);
  return 0;
}
