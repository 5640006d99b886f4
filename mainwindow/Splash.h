#pragma once
// The start of the program before any main window exists: the splash picture, the hand-over of
// the document named on the command line (through Label.ini, where the main window takes it),
// the tidying of an earlier update's leftovers, and the check for a newer version on the update
// server, which may end the program and start the updater instead.
#include "base/Download.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <memory>

// "19.01.02" -> 190102; false when the text without its points is not a whole number.
bool VersionNumber(const QString& Text, int& Value);
// The splash picture's pixels with each colour weighted by its alpha, ready for a translucent
// window; a picture without alpha is copied as it is.
QImage SplashPixels(const QImage& Picture);

class TSplashForm : public QWidget {
  Q_OBJECT
public:
  explicit TSplashForm(QWidget* Parent = nullptr);

  // Creates and prepares the splash, runs the update check and shows the splash for SplashTime
  // milliseconds. Arguments are the command line without the program name. When the user took an
  // update and the updater started, the splash comes back with Terminate set: the program ends.
  static std::unique_ptr<TSplashForm> Execute(const QStringList& Arguments);
  // How long the splash stays before the main window is built.
  static int SplashTime;

  // The download's end: decides whether to ask for the update.
  void WinHTTPDownloadDownloadEnd(TObject* Sender);

  TWinHTTPDownload WinHTTPDownload;
  QString ParamName;
  bool Terminate = false;
  QImage Picture;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  void PreparePicture();
  void StartUpdateCheck();
};

// Reads a value by the splash's rules: "Null" for a missing key, at most 255 characters.
QString SplashReadIni(const QString& FileName, const QString& Section, const QString& Key);
