#pragma once
// Shared test helpers: a scripted message box, a temporary program folder, byte helpers.
#include "platform/Application.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <vector>

// Records every message box and answers from a queue (IDOK, or IDYES for yes/no boxes, when empty).
class TScriptedBoxes {
public:
  TScriptedBoxes();
  ~TScriptedBoxes();
  std::vector<TMessageBoxCall> Calls;
  std::deque<int> Answers;

private:
  TMessageBoxHook FPrevious;
};

// A temporary copy of resources/ used as the program folder for the lifetime of the object.
class TTempProgramFolder {
public:
  explicit TTempProgramFolder(bool CopyResources = true);
  ~TTempProgramFolder();
  QString Path(const QString& Name) const;
  const QString& Folder() const { return FFolder; }

private:
  QString FPrevious;
  QTemporaryDir FDir;
  QString FFolder;
};

QByteArray Hex(const char* HexText); // "06 00 00 00" -> bytes
QString TestDataPath(const QString& Name);
bool HaveProgram(const char* Name);
// The CUPS queue the printing tests print to: scripts/cups-queue adds it, TW_CUPS_QUEUE names
// another.
QString TestQueueName();
// Points SANE at its test scanner alone (one device, 20 dpi) with these further test.conf lines.
// SANE reads where its configuration lies once per process, so one folder serves the whole run.
void ConfigureTestScanner(const char* Lines);
// The standard output of a program run to its end (given up after three minutes).
QString RunTool(const QString& Program, const QStringList& Args);

// One word of a PDF page as poppler places it, in points from the page's top-left corner.
struct TPdfWord {
  int Page = 0;
  double X = 0, Y = 0, Right = 0, Bottom = 0;
  QString Text;
};
// The words of pages First to Last (from 1) of Pdf, read with pdftotext -bbox.
std::vector<TPdfWord> PdfWords(const QString& Pdf, int First, int Last);

// A modal-dialog hook that answers a file dialog by choosing Path and cancels any other dialog.
TModalHook ChooseFile(const QString& Path);

// A modal-dialog hook that meets each dialog as a person does: the dialog runs its real exec(),
// and Script is called from inside it, once its loop runs, to fill its fields and press its own
// buttons. What the dialog returns is what those buttons made of it. A dialog that Script leaves
// open fails the test and is rejected, so that nothing waits on a person.
TModalHook AnswerInside(std::function<void(QDialog&)> Script);
