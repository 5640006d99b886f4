#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <dlfcn.h>
#include <gtest/gtest.h>

TScriptedBoxes::TScriptedBoxes() {
  FPrevious = SetMessageBoxHook([this](const TMessageBoxCall& c) {
    Calls.push_back(c);
    if (!Answers.empty()) {
      int a = Answers.front();
      Answers.pop_front();
      return a;
    }
    unsigned buttons = c.Flags & 0xF;
    return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? int(IDYES) : int(IDOK);
  });
}

TScriptedBoxes::~TScriptedBoxes() {
  SetMessageBoxHook(FPrevious);
}

static void CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    QString rel = QDir(from).relativeFilePath(it.filePath());
    if (it.fileInfo().isDir())
      QDir().mkpath(to + u'/' + rel);
    else
      QFile::copy(it.filePath(), to + u'/' + rel);
  }
}

TTempProgramFolder::TTempProgramFolder(bool CopyResources) : FPrevious(Application.ProgramFolder()) {
  FFolder = FDir.path() + u'/';
  if (CopyResources) CopyTree(QStringLiteral(TW_RESOURCES), FDir.path());
  Application.SetProgramFolder(FFolder);
}

TTempProgramFolder::~TTempProgramFolder() {
  // Back to the folder before, not to the program's own: a folder made inside another (a test's
  // own beside its fixture's) must not leave the rest of the test writing beside the executable.
  Application.SetProgramFolder(FPrevious);
}

QString TTempProgramFolder::Path(const QString& Name) const {
  return JoinPath(FFolder, Name);
}

QByteArray Hex(const char* HexText) {
  return QByteArray::fromHex(QByteArray(HexText).replace(' ', ""));
}

QString TestQueueName() {
  return qEnvironmentVariable("TW_CUPS_QUEUE", "Tagweller_PDF");
}

QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  p.waitForFinished(180000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString TestDataPath(const QString& Name) {
  return QStringLiteral(TW_TEST_DATA) + u'/' + Name;
}

bool HaveProgram(const char* Name) {
  return !QStandardPaths::findExecutable(QString::fromUtf8(Name)).isEmpty();
}

// SANE's test scanner keeps some of its read buffers for good (16-bit scans, extra frames of a
// three-pass scan). SANE unloads the backend on exit, which would leave those leaks nameless; kept
// loaded, they carry the backend's name and the suppression below keeps them out of our reports.
// It is bound at once as well: the backend cancels its reader thread asynchronously the moment the
// last byte is read, and a thread cancelled while the loader binds one of its calls lazily would
// leave the loader locked for good, hanging the next dlclose.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libsane-test\n";
}

void ConfigureTestScanner(const char* Lines) {
  static const QString folder = [] {
    for (const QString& lib : QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*")}, QDir::Dirs))
      if (const QString path = QStringLiteral("/usr/lib/%1/sane/libsane-test.so.1").arg(lib);
          QFile::exists(path))
        dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE);
    const QString f =
        QDir::temp().filePath(QStringLiteral("tw-sane-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(f);
    QFile dll(f + QStringLiteral("/dll.conf"));
    if (dll.open(QIODevice::WriteOnly)) dll.write("test\n");
    qputenv("SANE_CONFIG_DIR", f.toLocal8Bit());
    return f;
  }();
  QFile conf(folder + QStringLiteral("/test.conf"));
  if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  conf.write("number_of_devices 1\nresolution 20\n");
  conf.write(Lines);
}

std::vector<TPdfWord> PdfWords(const QString& Pdf, int First, int Last) {
  QString html = RunTool(QStringLiteral("pdftotext"),
                         {"-bbox", "-f", QString::number(First), "-l", QString::number(Last), Pdf, "-"});
  // Poppler reads the glyph Qt writes for a space as a control code, which no XML reader takes.
  html.replace(QRegularExpression(QStringLiteral("[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f]")), QStringLiteral(" "));
  std::vector<TPdfWord> out;
  QXmlStreamReader xml(html);
  int page = First - 1;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("page")) ++page;
    if (xml.name() != QLatin1String("word")) continue;
    const QXmlStreamAttributes a = xml.attributes();
    TPdfWord w;
    w.Page = page;
    w.X = a.value(QLatin1String("xMin")).toDouble();
    w.Y = a.value(QLatin1String("yMin")).toDouble();
    w.Right = a.value(QLatin1String("xMax")).toDouble();
    w.Bottom = a.value(QLatin1String("yMax")).toDouble();
    w.Text = xml.readElementText().simplified();
    out.push_back(w);
  }
  return out;
}

TModalHook AnswerInside(std::function<void(QDialog&)> Script) {
  return [Script = std::move(Script)](QDialog& D) {
    QPointer<QDialog> dialog(&D);
    QMetaObject::invokeMethod(
        &D,
        [dialog, Script] {
          if (!dialog) return;
          Script(*dialog);
          if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "The dialog " << qPrintable(dialog->objectName()) << " was left open";
            dialog->reject();
          }
        },
        Qt::QueuedConnection);
    return D.exec();
  };
}

TModalHook ChooseFile(const QString& Path) {
  return [Path](QDialog& D) {
    auto* files = qobject_cast<QFileDialog*>(&D);
    if (!files) return int(mrCancel);
    files->selectFile(Path);
    static_cast<QDialog*>(files)->accept();
    return int(mrOk);
  };
}
