#pragma once
// The application object: language flag, title, program folder, and the one door through which
// every message box and modal dialog passes (tests replace it so that nothing ever waits on a window).
#include <QString>
#include <functional>

class QWidget;
class QDialog;
using HWND = QWidget*;

// Message box flags and results, with the values the program stores and compares.
enum : unsigned {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_ABORTRETRYIGNORE = 0x02,
  MB_YESNOCANCEL = 0x03,
  MB_YESNO = 0x04,
  MB_RETRYCANCEL = 0x05,
  MB_ICONERROR = 0x10,
  MB_ICONHAND = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_ICONASTERISK = 0x40,
  MB_DEFBUTTON2 = 0x100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
// Modal results of dialogs.
enum : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

class TApplication {
public:
  // 0: Korean user interface; any other value: English.
  int Tag = 0;
  QString Title = QStringLiteral("TAGWELL");
  bool IsEnglish() const { return Tag != 0; }
  // Sets the language flag and switches Qt's own texts with it (standard buttons, the context
  // menus of text edits): Korean from Qt's translations, English as Qt has them.
  void SetLanguage(int Value);

  // Folder of the running executable with a trailing '/'; TW_PROGRAM_FOLDER overrides it.
  QString ProgramFolder() const;
  void SetProgramFolder(const QString& Folder); // tests and the entry point
  QString ExeName() const;

  // Busy cursor while long work runs on the one thread; nests.
  void BeginWait();
  void EndWait();
  void ProcessMessages();

private:
  mutable QString FFolder;
  int FWaitDepth = 0;
};

extern TApplication Application;

// A text the code holds in both languages, in the one of the user interface.
inline QString Tr(const char* Korean, const char* English) {
  return QString::fromUtf8(Application.IsEnglish() ? English : Korean);
}

// A path below the program folder; names written with '\' separators ("temp\Update.inf") work too.
QString ProgramPath(const QString& RelativeName);
// Turns '\' separators into '/'.
QString NormalizeSeparators(const QString& Name);
// The system's reason for a failed file or device call (an errno value), in the user's language.
QString SystemErrorText(int Errno);
// Joins a folder and a relative name with exactly one separator.
QString JoinPath(const QString& Folder, const QString& Name);

// Scoped busy cursor.
class TWaitCursor {
public:
  TWaitCursor() { Application.BeginWait(); }
  ~TWaitCursor() { Application.EndWait(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The message box: buttons by Flags & 0xF, icon by Flags & 0xF0; returns the pressed button's ID,
// 0 when no box could be shown.
int MessageBoxW(HWND Owner, const QString& Text, const QString& Caption, unsigned Flags);

struct TMessageBoxCall {
  HWND Owner = nullptr;
  QString Text;
  QString Caption;
  unsigned Flags = 0;
};
using TMessageBoxHook = std::function<int(const TMessageBoxCall&)>;
// Installs a replacement for every message box; returns the previous one. An empty hook restores
// the real boxes.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook);

// Every modal dialog is run through here (exec() in the program, a scripted answer in tests).
using TModalHook = std::function<int(QDialog&)>;
TModalHook SetModalHook(TModalHook Hook);
int ShowModal(QDialog& Dialog);

// The one face of the dialogs, with Hangul: the Windows dialog faces the forms name map to it,
// and it becomes the application's font (the size is kept).
extern const char* const UiFontFamily;
void InstallUiFont();

// Sounds the bell where the platform has one.
void MessageBeep();
