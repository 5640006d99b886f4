#include "dialogs/RoadAccess.h"
#include "platform/Application.h"
#include "platform/RegularFiles.h"
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <memory>

namespace {

QString Damaged() {
  return Tr("파일이 손상되었거나 읽을 수 없는 형식입니다.",
            "the file is damaged or in a form that cannot be read.");
}

QString FaultText(TAccessFault Fault, const QString& Detail) {
  switch (Fault) {
  case TAccessFault::NotAccess:
    return Tr("Access 데이터베이스가 아닙니다.", "it is not an Access database.");
  case TAccessFault::Encrypted:
    return Tr("암호로 잠긴(암호화된) Access 2007 이상 데이터베이스는 열 수 없습니다. Access에서 데이터베이스 "
              "암호를 해제하여 저장한 뒤 다시 시도하십시오.",
              "it is an Access 2007 or later database locked with a password (encrypted), which cannot be "
              "opened here. Remove the database password in Access, save it, and try again.");
  case TAccessFault::Changed:
    return Tr("변환하는 동안 파일이 바뀌었거나 임시 사본을 만들 공간이 없습니다.",
              "the file changed while it was read, or there is no room for its temporary copy.");
  case TAccessFault::Target:
    if (Detail == QLatin1String(AccessTargetFull))
      return Tr("변환한 주소 데이터베이스를 쓸 자리가 디스크에 없습니다.",
                "there is no room on the disk for the converted address database.");
    return Tr("변환한 주소 데이터베이스를 데이터 폴더에 쓸 수 없습니다.",
              "the converted address database cannot be written into the data folder.");
  case TAccessFault::Open:
    if (!Detail.isEmpty()) return Detail;
    break;
  case TAccessFault::None:
  case TAccessFault::Damaged:
    break;
  }
  return Damaged();
}

// The window the progress belongs to: the dialog the person is in, else the active window.
QWidget* ProgressOwner() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

// Shown only once the conversion has taken two seconds, as every long work's progress is.
std::unique_ptr<QProgressDialog> ConversionProgress() {
  QWidget* owner = ProgressOwner();
  auto dialog = std::make_unique<QProgressDialog>(
      Tr("주소 데이터베이스를 변환하고 있습니다...", "Converting the address database..."),
      Tr("취소", "Cancel"), 0, 0, owner);
  dialog->setObjectName(QStringLiteral("dlgAccessProgress"));
  dialog->setWindowTitle(Application.Title);
  if (owner) dialog->setFont(owner->font());
  // Its Cancel button can be pressed while the worker goes on; nothing else of the window can.
  dialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  // It shows when the timer below says so, not by its own estimate.
  dialog->setMinimumDuration(INT_MAX);
  dialog->hide();
  return dialog;
}

} // namespace

QString AccessWorkerPath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/tagweller-access");
}

TAccessConversion ConvertAccessDatabase(const QString& Source, const QString& Target,
                                        const std::function<void(qint64, qint64)>& Progress) {
  TAccessConversion r;
  const QString shown = QFileInfo(Source).fileName();
  const auto fail = [&](const QString& Why) {
    r.Message = Tr("Access 데이터베이스 %1을(를) 변환할 수 없습니다: %2",
                   "The Access database %1 cannot be converted: %2")
                    .arg(shown, Why);
    QFile::remove(Target);
    return r;
  };

  const TFileCheck check = CheckRegularFile(Source, MaxAccessDatabaseBytes);
  if (check.Refusal != TFileRefusal::None)
    return fail(FileRefusalReason(Source, check, MaxAccessDatabaseBytes));

  QProcess worker;
  worker.setProgram(AccessWorkerPath());
  worker.setArguments({QFileInfo(Source).absoluteFilePath(), QFileInfo(Target).absoluteFilePath()});
  // What the Access reader says on its error output is no business of the person's.
  worker.setStandardErrorFile(QProcess::nullDevice());
  worker.setStandardInputFile(QProcess::nullDevice());

  const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  std::unique_ptr<QProgressDialog> progress = widgets ? ConversionProgress() : nullptr;
  QTimer showTimer;
  showTimer.setSingleShot(true);
  showTimer.setInterval(2000);
  QEventLoop loop;
  bool cancelled = false, ended = false;
  QString last;
  const auto readLines = [&] {
    while (worker.canReadLine()) {
      const QString line = QString::fromUtf8(worker.readLine()).trimmed();
      if (line.startsWith(QLatin1String("progress "))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        const qint64 done = parts.value(1).toLongLong(), all = parts.value(2).toLongLong();
        if (progress && all > 0 && all <= INT_MAX) {
          progress->setMaximum(int(all));
          progress->setValue(int(std::min(done, all)));
        }
        if (Progress) Progress(done, all);
      } else if (!line.isEmpty()) {
        last = line;
      }
    }
  };
  QObject::connect(&worker, &QProcess::readyReadStandardOutput, &loop, readLines);
  QObject::connect(&worker, &QProcess::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  QObject::connect(&worker, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError E) {
    if (E == QProcess::FailedToStart) {
      ended = true;
      loop.quit();
    }
  });
  if (progress)
    QObject::connect(progress.get(), &QProgressDialog::canceled, &loop, [&] {
      cancelled = true;
      worker.kill();
    });
  bool due = false;
  QObject::connect(&showTimer, &QTimer::timeout, &loop, [&] {
    due = true;
    loop.quit();
  });
  worker.start();
  // Until the progress window shows, the window under it takes no clicks or keys: nothing the
  // person does there can close it or change the document while the conversion runs.
  if (!ended && progress) {
    showTimer.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!ended) {
    if (progress && due) progress->show();
    loop.exec();
  }
  showTimer.stop();
  if (worker.state() != QProcess::NotRunning) {
    worker.kill();
    worker.waitForFinished(-1);
  }
  readLines();
  progress.reset();

  if (cancelled) {
    QFile::remove(Target);
    r.Cancelled = true;
    r.Message = Tr("주소 데이터베이스 변환을 취소하였습니다.",
                   "The conversion of the address database was cancelled.");
    return r;
  }
  if (worker.error() == QProcess::FailedToStart)
    return fail(Tr("변환 프로그램 %1을(를) 시작할 수 없습니다.", "the converter %1 cannot be started.")
                    .arg(AccessWorkerPath()));
  if (worker.exitStatus() == QProcess::NormalExit && worker.exitCode() == 0 &&
      last == QLatin1String("done")) {
    r.Converted = true;
    return r;
  }
  if (worker.exitStatus() == QProcess::NormalExit && last.startsWith(QLatin1String("error "))) {
    const QString fault = last.section(QLatin1Char(' '), 1, 1);
    const QString detail = last.section(QLatin1Char(' '), 2);
    return fail(FaultText(AccessFaultNamed(fault), detail));
  }
  // Whatever else ended the worker, a fault of the Access reader most likely, is no fault of this
  // program's: the half-made file goes and the person is told.
  return fail(Tr("변환 프로그램이 도중에 멈췄습니다. 파일이 손상되었을 수 있습니다.",
                 "the converter stopped before it finished; the file may be damaged."));
}
