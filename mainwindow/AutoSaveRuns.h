#pragma once
// Which autosaves belong to a run of the program that did not end normally. Every run keeps a
// record in the program's temp folder, locked while the run lasts, naming each autosave before it
// is written; a run that ends normally removes its record. A record nobody holds locked any more
// is the trace of a run that was killed or crashed: its autosaves are the only copy of the work
// since the last save, offered back once and never deleted by the program.
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <vector>

// Lives as a child of the window whose run it records, and goes with it.
class TAutoSaveRuns : public QObject {
public:
  // Starts the record of this run in Folder.
  TAutoSaveRuns(const QString& Folder, QObject* Window);
  // The normal end of the run: its record goes.
  ~TAutoSaveRuns() override;
  TAutoSaveRuns(const TAutoSaveRuns&) = delete;
  TAutoSaveRuns& operator=(const TAutoSaveRuns&) = delete;

  // Notes Backup, the autosave of Document (empty when the document has no file yet), before it
  // is written.
  void Writing(const QString& Backup, const QString& Document);

  struct TLeft {
    QString Backup;
    QString Document;
    QDateTime Saved;
  };
  // The newest autosave of each run that did not end normally and was not offered yet, when it
  // is newer than its document or the document has no file; newest first.
  std::vector<TLeft> LeftBehind() const;
  // Those runs have been offered: not again, and their autosaves stay held.
  void Offered();
  // The autosaves (absolute paths) of runs still going and of runs that did not end normally.
  QSet<QString> Held() const;
  // Backup when no other run has noted it, else the first free name beside it: two windows
  // autosaving unsaved work in the same minute must not write into one file.
  QString OwnName(const QString& Backup) const;

private:
  struct TRecord {
    QString Path;
    bool Alive = false;
    bool WasOffered = false;
    std::vector<std::pair<QString, QString>> Lines; // backup, document
  };
  std::vector<TRecord> Records() const;

  QString FFolder;
  QString FPath;
  int FFd = -1;
  QSet<QString> FNoted;
};

// The record a window started at its start-up; null before and after.
TAutoSaveRuns* AutoSaveRunsOf(const QObject* Window);
// The autosave interval for the settings' minutes; 0 for none. Kept within the options' range,
// whatever the file says, so that the milliseconds cannot overflow.
int AutoSaveMilliseconds(int Minutes);
