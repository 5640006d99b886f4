#include "mainwindow/Splash.h"

#include "platform/Application.h"
#include "platform/IniFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <cmath>

int TSplashForm::SplashTime = 2500;

namespace {

const QString Null = QStringLiteral("Null");

QString IniPath(const QString& FileName) {
  QString name = FileName;
  if (QFileInfo(NormalizeSeparators(name)).suffix().isEmpty()) name += QStringLiteral(".ini");
  return ProgramPath(name);
}

bool ProgramFileExists(const QString& Name) {
  return QFileInfo::exists(ProgramPath(Name));
}

// The updater named in the settings, as a path; empty when none is installed.
QString UpdaterProgram() {
  QString updater =
      SplashReadIni(QStringLiteral("Label"), QStringLiteral("Update"), QStringLiteral("Updater")).trimmed();
  if (updater == Null || updater.isEmpty()) return QString();
  if (QFileInfo(updater).isRelative()) updater = ProgramPath(updater);
  const QFileInfo info(updater);
  return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

QString UpdateServer() {
  const QString server =
      SplashReadIni(QStringLiteral("Label"), QStringLiteral("Update"), QStringLiteral("Server")).trimmed();
  if (server == Null) return QString();
  return server.endsWith(QLatin1Char('/')) ? server.chopped(1) : server;
}

} // namespace

QString SplashReadIni(const QString& FileName, const QString& Section, const QString& Key) {
  return GetPrivateProfileString(Section, Key, Null, IniPath(FileName), 256);
}

bool VersionNumber(const QString& Text, int& Value) {
  QString digits = Text.trimmed();
  digits.remove(QLatin1Char('.'));
  bool ok = false;
  Value = digits.toInt(&ok);
  return ok;
}

QImage SplashPixels(const QImage& Picture) {
  if (!Picture.hasAlphaChannel()) return Picture.convertToFormat(QImage::Format_RGB32);
  const QImage source = Picture.convertToFormat(QImage::Format_ARGB32);
  QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const int a = qAlpha(in[x]);
      if (a == 0) {
        dst[x] = 0;
        continue;
      }
      const float f = float(a) / 255.0f;
      // Halves go to the even neighbour, as every rounding of this program does.
      auto weigh = [f](int c) { return int(std::nearbyint(float(c) * f)); };
      dst[x] = qRgba(weigh(qRed(in[x])), weigh(qGreen(in[x])), weigh(qBlue(in[x])), a);
    }
  }
  return out;
}

TSplashForm::TSplashForm(QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashForm"));
  setAttribute(Qt::WA_TranslucentBackground);
  resize(443, 336);
  WinHTTPDownload.OnDownloadEnd = [this](TObject* Sender) { WinHTTPDownloadDownloadEnd(Sender); };
}

void TSplashForm::PreparePicture() {
  QImage picture(ProgramPath(QStringLiteral("ico\\About.png")));
  // Without its picture the splash is simply not seen; the program starts all the same.
  if (picture.isNull()) return;
  Picture = SplashPixels(picture);
  resize(Picture.size());
  setWindowOpacity(200.0 / 255.0);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void TSplashForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect(), Qt::transparent);
  if (!Picture.isNull()) p.drawImage(0, 0, Picture);
}

std::unique_ptr<TSplashForm> TSplashForm::Execute(const QStringList& Arguments) {
  auto splash = std::make_unique<TSplashForm>();
  splash->PreparePicture();
  splash->ParamName.clear();
  // The path is taken as given, made absolute so that the main window finds it from any folder.
  if (!Arguments.isEmpty() && !Arguments.constFirst().isEmpty())
    splash->ParamName = QFileInfo(Arguments.constFirst()).absoluteFilePath();
  const QString stored = SplashReadIni(QStringLiteral("Label"), QStringLiteral("MainMessage"),
                                       QStringLiteral("FileSaveCaption"));
  // A path still waiting there is opened by the main window; this start neither stores its own
  // argument nor checks for updates.
  const bool pending = stored != Null && stored.contains(QLatin1Char('/'));
  if (!pending) {
    WritePrivateProfileString(QStringLiteral("MainMessage"), QStringLiteral("FileSaveCaption"),
                              splash->ParamName, IniPath(QStringLiteral("Label")));
    splash->StartUpdateCheck();
  }
  if (splash->Terminate) return splash;
  splash->show();
  QElapsedTimer shown;
  shown.start();
  // The window system paints the splash only while events are handled; nothing the user does is
  // taken meanwhile.
  while (!shown.hasExpired(SplashTime)) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    if (!shown.hasExpired(SplashTime)) QThread::msleep(10);
  }
  return splash;
}

void TSplashForm::StartUpdateCheck() {
  int installed = 0;
  if (VersionNumber(
          SplashReadIni(QStringLiteral("Label"), QStringLiteral("About"), QStringLiteral("Version")),
          installed)) {
    // Only the archive of the installed version goes: other files of that folder are the user's.
    const QString archive = ProgramPath(QString::number(installed) + QStringLiteral(".zip"));
    if (QFileInfo(archive).isFile()) QFile::remove(archive);
  }
  if (ProgramFileExists(QStringLiteral("temp\\Update.ini")))
    QFile::remove(ProgramPath(QStringLiteral("temp\\Update.ini")));
  const QString server = UpdateServer();
  // Without an update server there is nothing to ask: no download and no question.
  if (server.isEmpty()) return;
  WinHTTPDownload.DownLoadItems().Clear();
  TDownLoadItem* item = WinHTTPDownload.DownLoadItems().Add();
  item->SetURL(server + QStringLiteral("/HTTP/TW/Update.inf"));
  item->SetLocalDir(QStringLiteral("temp\\"));
  // A server that hangs must not hold the start for long.
  WinHTTPDownload.ConnectTimeout = 3;
  WinHTTPDownload.StallTimeout = 3;
  WinHTTPDownload.TotalTimeout = 5;
  try {
    WinHTTPDownload.DownLoad();
  } catch (const std::exception&) {
    // A temp folder that cannot be written only costs the check.
  }
}

void TSplashForm::WinHTTPDownloadDownloadEnd(TObject*) {
  if (!ProgramFileExists(QStringLiteral("temp\\Update.inf"))) return;
  const bool haveLabelIni = ProgramFileExists(QStringLiteral("Label.ini"));
  int installed = 0;
  if (ProgramFileExists(QStringLiteral("Label.in0"))) {
    if (!VersionNumber(
            SplashReadIni(QStringLiteral("Label.in0"), QStringLiteral("About"), QStringLiteral("Version")),
            installed))
      return;
  } else if (haveLabelIni) {
    QString version =
        SplashReadIni(QStringLiteral("Label"), QStringLiteral("About"), QStringLiteral("Version")).trimmed();
    if (version == Null) {
      version = QStringLiteral("19.01.02");
      WritePrivateProfileString(QStringLiteral("About"), QStringLiteral("Version"), version,
                                IniPath(QStringLiteral("Label")));
    }
    if (!VersionNumber(version, installed)) return;
  }
  const QString offered =
      SplashReadIni(QStringLiteral("temp\\Update.inf"), QStringLiteral("About"), QStringLiteral("Version"))
          .trimmed();
  int server = 0;
  // A file without a version, or garbage in its place, is no offer.
  if (offered == Null || !VersionNumber(offered, server)) return;
  if (!ParamName.isEmpty()) return;
  if (installed >= server && haveLabelIni) return;
  const bool english = Application.IsEnglish();
  const int answer = MessageBoxW(
      this,
      english ? QStringLiteral("A new version is available.\nUpdate now?")
              : QStringLiteral("서버에 새로운 버전이 등록되었습니다\n지금 바로 업데이트하시겠습니까?"),
      english ? QStringLiteral("TAGWELLer update") : QStringLiteral("TAGWELLer 업데이트"), MB_YESNO);
  if (answer != IDYES) return;
  ParamName.clear();
  const QString updater = UpdaterProgram();
  if (updater.isEmpty()) {
    // No updater is installed on this system: the person fetches the new version themselves.
    const QString where = UpdateServer() + QStringLiteral("/HTTP/TW/");
    MessageBoxW(this,
                english ? QStringLiteral("The new version can be downloaded from\n%1").arg(where)
                        : QStringLiteral("새 버전은 다음 주소에서 받을 수 있습니다\n%1").arg(where),
                english ? QStringLiteral("TAGWELLer update") : QStringLiteral("TAGWELLer 업데이트"),
                MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (haveLabelIni)
    WritePrivateProfileString(QStringLiteral("Update"), QStringLiteral("Work"), QStringLiteral("True"),
                              IniPath(QStringLiteral("Label")));
  if (QProcess::startDetached(updater, {}, ProgramPath(QString()))) Terminate = true;
}
