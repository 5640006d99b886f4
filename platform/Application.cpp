/*
 * Holds the process-wide services the rest of the program leans on: interface language, program
 * folder, path joining, busy cursor, message boxes and errno texts. The global Application carries
 * the language flag that the box captions and error texts consult, and the folder that ProgramPath
 * builds on. A message box goes first to the box hook; without one it is built as a Qt dialog and
 * run through ShowModal, where the modal hook may answer it instead. Most functions test for a Qt
 * application object first, so they can be called before one exists or in a process without
 * windows.
 */
#include "platform/Application.h"

#include "platform/Canvas.h"
#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTranslator>
#include <memory>

TApplication Application;

namespace {
// The hook lives in a function-local static, built on first use, so it is ready even for a caller
// that runs during static initialization. The reference serves both to read and to replace it.
TMessageBoxHook& BoxHook() {
  static TMessageBoxHook hook;
  return hook;
}
TModalHook& ModalHook() {
  static TModalHook hook;
  return hook;
}
// Empty input comes back as "/", the root folder, which is why SetProgramFolder tests for empty
// before calling this.
QString WithSlash(QString f) {
  f = NormalizeSeparators(f);
  if (!f.endsWith(u'/')) f += u'/';
  return f;
}
} // namespace

// The installed translator must stay alive while Qt uses it, hence the static; the old one is
// removed before it is deleted. Called before the application object exists, this sets only the
// flag, and Qt's own texts need a second call afterwards.
void TApplication::SetLanguage(int Value) {
  Tag = Value;
  static std::unique_ptr<QTranslator> qtTexts;
  if (qtTexts) {
    QCoreApplication::removeTranslator(qtTexts.get());
    qtTexts.reset();
  }
  if (IsEnglish() || !QCoreApplication::instance()) return;
  auto t = std::make_unique<QTranslator>();
  // A missing translation (the package not installed) leaves Qt's texts in English.
  if (t->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(t.get());
    qtTexts = std::move(t);
  }
}

const char* const UiFontFamily = "NanumGothic";

void InstallUiFont() {
  InstallFontSubstitutions();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QFont f = QApplication::font();
  f.setFamilies({QString::fromLatin1(UiFontFamily), QStringLiteral("Noto Sans CJK KR")});
  QApplication::setFont(f);
}

// A folder already set or cached wins, then the environment variable, then the executable's own
// folder. Only the last is cached here: the environment is read anew on each call until FFolder is
// filled.
QString TApplication::ProgramFolder() const {
  if (!FFolder.isEmpty()) return FFolder;
  const QByteArray env = qgetenv("TW_PROGRAM_FOLDER");
  if (!env.isEmpty()) return WithSlash(QString::fromLocal8Bit(env));
  QString dir;
  if (QCoreApplication::instance()) {
    dir = QCoreApplication::applicationDirPath();
  } else {
    dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    dir = QFileInfo(dir).absolutePath();
  }
  FFolder = WithSlash(dir);
  return FFolder;
}

// An empty Folder drops the cached one, so the next ProgramFolder call works it out again.
void TApplication::SetProgramFolder(const QString& Folder) {
  FFolder = Folder.isEmpty() ? QString() : WithSlash(Folder);
}

QString TApplication::ExeName() const {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// Only the step from depth 0 to 1 sets the cursor, and only the step back to 0 restores it. The
// depth is counted even without a QApplication, so pairs stay balanced.
void TApplication::BeginWait() {
  if (FWaitDepth++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TApplication::EndWait() {
  // A surplus call is ignored; a negative depth would keep the next BeginWait from showing the
  // cursor.
  if (FWaitDepth <= 0) return;
  if (--FWaitDepth == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::restoreOverrideCursor();
}

// Pending events run inside this call, so their handlers may re-enter the code that is waiting.
void TApplication::ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

QString NormalizeSeparators(const QString& Name) {
  QString r = Name;
  r.replace(u'\\', u'/');
  return r;
}

// With the folder "/opt/app", both "\temp\a.inf" and "temp/a.inf" give "/opt/app/temp/a.inf",
// while "/etc/a.inf" is returned unchanged. The leading character is tested on Name because n has
// already lost the difference between the two separators.
QString JoinPath(const QString& Folder, const QString& Name) {
  QString f = NormalizeSeparators(Folder);
  QString n = NormalizeSeparators(Name);
  if (f.isEmpty()) return n;
  // A name written with a leading '\' is the program's own relative form; a native '/' path is absolute.
  if (!Name.startsWith(u'\\') && QDir::isAbsolutePath(n)) return n;
  while (n.startsWith(u'/'))
    n.remove(0, 1);
  if (!f.endsWith(u'/')) f += u'/';
  return f + n;
}

QString ProgramPath(const QString& RelativeName) {
  return JoinPath(Application.ProgramFolder(), RelativeName);
}

// Returning the previous hook lets a caller put it back when done.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook) {
  TMessageBoxHook old = BoxHook();
  BoxHook() = std::move(Hook);
  return old;
}

TModalHook SetModalHook(TModalHook Hook) {
  TModalHook old = ModalHook();
  ModalHook() = std::move(Hook);
  return old;
}

int ShowModal(QDialog& Dialog) {
  if (ModalHook()) return ModalHook()(Dialog);
  return Dialog.exec();
}

int MessageBoxW(HWND Owner, const QString& Text, const QString& Caption, unsigned Flags) {
  if (BoxHook()) return BoxHook()(TMessageBoxCall{Owner, Text, Caption, Flags});
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;

  // A long work's progress window still waiting out its delay would come up over the box while
  // the box waits, hiding it: it shows first. A box asked for under a modal window (that progress
  // window, a dialog) belongs to it, so that the window manager keeps the box above it.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isHidden() && p->isModal() &&
                                                     !p->wasCanceled() && p->value() >= p->minimum() &&
                                                     p->value() < p->maximum())
      p->show();
  QWidget* modal = QApplication::activeModalWidget();
  // An Owner that is the modal window or lies inside it is kept; any other, or none, gives way to
  // the modal window.
  if (modal && (!Owner || (Owner != modal && !modal->isAncestorOf(Owner)))) Owner = modal;
  QMessageBox box(Owner);
  box.setWindowTitle(Caption);
  box.setText(Text);
  // The icon is a value in these four bits, not a set of flags: warning (0x30) contains the bits
  // of both error (0x10) and question (0x20), so it is compared whole.
  switch (Flags & 0xF0) {
  case MB_ICONERROR:
    box.setIcon(QMessageBox::Critical);
    break;
  case MB_ICONQUESTION:
    box.setIcon(QMessageBox::Question);
    break;
  case MB_ICONWARNING:
    box.setIcon(QMessageBox::Warning);
    break;
  case MB_ICONINFORMATION:
    box.setIcon(QMessageBox::Information);
    break;
  default:
    break;
  }
  const bool english = Application.IsEnglish();
  struct B {
    int id;
    const char* ko;
    const char* en;
    QMessageBox::ButtonRole role;
  };
  const B ok{IDOK, "확인", "OK", QMessageBox::AcceptRole};
  const B cancel{IDCANCEL, "취소", "Cancel", QMessageBox::RejectRole};
  const B yes{IDYES, "예", "Yes", QMessageBox::YesRole};
  const B no{IDNO, "아니요", "No", QMessageBox::NoRole};
  const B abort{IDABORT, "중단", "Abort", QMessageBox::RejectRole};
  const B retry{IDRETRY, "다시 시도", "Retry", QMessageBox::AcceptRole};
  const B ignore{IDIGNORE, "무시", "Ignore", QMessageBox::AcceptRole};
  std::vector<B> buttons;
  // For example, Flags 0x124 splits into 4 (Yes and No), 0x20 (question icon) and 0x100, which
  // makes the second button, No, the default.
  switch (Flags & 0xF) {
  case MB_OKCANCEL:
    buttons = {ok, cancel};
    break;
  case MB_ABORTRETRYIGNORE:
    buttons = {abort, retry, ignore};
    break;
  case MB_YESNOCANCEL:
    buttons = {yes, no, cancel};
    break;
  case MB_YESNO:
    buttons = {yes, no};
    break;
  case MB_RETRYCANCEL:
    buttons = {retry, cancel};
    break;
  default:
    buttons = {ok};
    break;
  }
  std::vector<std::pair<QAbstractButton*, int>> map;
  const int defIndex = (Flags & MB_DEFBUTTON2) ? 1 : 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    QPushButton* b =
        box.addButton(QString::fromUtf8(english ? buttons[i].en : buttons[i].ko), buttons[i].role);
    map.emplace_back(b, buttons[i].id);
    if (static_cast<int>(i) == defIndex) box.setDefaultButton(b);
  }
  // Escape answers Cancel where there is one, otherwise the only button (as a Windows box does).
  for (auto& [b, id] : map)
    if (id == IDCANCEL || map.size() == 1) box.setEscapeButton(b);
  // Through the one modal hook, so that a test answers the box from inside its own loop.
  ShowModal(box);
  // The answer is read from the clicked button, not from ShowModal's result, so a modal hook has
  // to click a button to choose one; its return value is ignored here.
  for (auto& [b, id] : map)
    if (box.clickedButton() == b) return id;
  // Reached when the box ended with no button clicked.
  return (Flags & 0xF) == MB_YESNO ? IDNO : IDCANCEL;
}

void MessageBeep() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

QString SystemErrorText(int Errno) {
  struct TReason {
    int Code;
    const char16_t* Korean;
  };
  // The reasons a user can act on; the rest keep the system's own (English) words.
  static const TReason reasons[] = {
      {ENOSPC, u"장치에 남은 공간이 없습니다"},
      {EDQUOT, u"디스크 할당량을 초과했습니다"},
      {EFBIG, u"파일이 너무 큽니다"},
      {EACCES, u"권한이 없습니다"},
      {EPERM, u"허용되지 않는 작업입니다"},
      {EROFS, u"읽기 전용 파일 시스템입니다"},
      {EIO, u"입출력 오류"},
      {ENOENT, u"파일이나 폴더가 없습니다"},
      {EISDIR, u"파일이 아니라 폴더입니다"},
      {ENOTDIR, u"경로 중간에 폴더가 아닌 파일이 있습니다"},
  };
  // The table is searched only for the Korean interface; a code it lacks falls through to the
  // system's text below.
  if (!Application.IsEnglish())
    for (const TReason& r : reasons)
      if (r.Code == Errno) return QString::fromUtf16(r.Korean);
  // Zero means no error was recorded, and the system's text for it would read as success.
  if (Errno == 0)
    return Application.IsEnglish() ? QStringLiteral("Unknown error") : QStringLiteral("알 수 없는 오류");
  // strerror_r in its GNU form may return a static text instead of filling the buffer.
  char buf[256] = {};
  const char* text = strerror_r(Errno, buf, sizeof buf);
  return QString::fromLocal8Bit(text);
}
