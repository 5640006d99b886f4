// Documents through the main window's file commands: save with a proposed name, save over a known
// file, save as with the previous version kept, open with the save question, a damaged file that
// changes nothing, the autosave file and its clean-up, the recent list and the printer offsets.
#include "LanguageScope.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "base/PqZlib.h"
#include "base/PrinterOffsets.h"
#include "datawindow/DataWindow.h"
#include "dialogs/NewJob.h"
#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "mainwindow/AutoSaveRuns.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/NameFilters.h"
#include "mainwindow/PrinterSpaceForm.h"
#include "platform/Application.h"
#include "platform/Pictures.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Takes the preset stock at start-up and answers file dialogs from a queue (empty: cancel).
class TFileAnswers {
public:
  TFileAnswers() {
    FPrevious = SetModalHook([this](QDialog& d) {
      if (auto* form = qobject_cast<TNewJobForm*>(&d)) {
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        return d.result();
      }
      if (auto* files = qobject_cast<QFileDialog*>(&d)) {
        Proposals << files->selectedFiles().value(0);
        Folders << files->directory().absolutePath();
        // Qt's own dialog would ask before replacing a file, on top of the program's question.
        if (files->acceptMode() == QFileDialog::AcceptSave &&
            !files->testOption(QFileDialog::DontConfirmOverwrite))
          ++QtAsksToReplace;
        if (Files.empty()) return int(mrCancel);
        if (Filter > 0) files->selectNameFilter(files->nameFilters().value(Filter - 1));
        files->selectFile(Files.front());
        Files.pop_front();
        return int(mrOk);
      }
      return int(mrCancel);
    });
  }
  ~TFileAnswers() { SetModalHook(FPrevious); }
  std::deque<QString> Files;
  QStringList Proposals;
  // The folder each dialog opened in.
  QStringList Folders;
  // The file type chosen in the dialog, from 1; 0 leaves the dialog's own choice.
  int Filter = 0;
  int QtAsksToReplace = 0;

private:
  TModalHook FPrevious;
};

struct TFileStarted {
  TTempProgramFolder Folder;
  TFileAnswers Answers;
  TMainForm Form;
  TFileStarted() {
    Form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
  TdCustomFrame* Text(const QString& Value) {
    TPqPage* page = Form.drReport()->GetPages()->GetPage(0);
    auto* frame = new TdCustomFrame(page);
    frame->SetDiagram(page);
    frame->SetBounds(10, 10, 100, 40);
    frame->FirstTextCell()->SetText(Value);
    Form.drReport()->Store->SetModified(true);
    return frame;
  }
  QByteArray Read(const QString& Path) const {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

} // namespace

TEST(MainFormFile, SaveProposesTheFirstTextThenWritesOverItsFile) {
  TFileStarted s;
  s.Text(QStringLiteral("Kunde: Kim, \"A.B.C\"\nsecond line"));
  const QString path = s.Folder.Path("kunde.tgw");
  s.Answers.Files = {s.Folder.Path("kunde")};
  s.Form.Action(TCommand::ActFile_Save)->trigger();
  ASSERT_EQ(s.Answers.Proposals.size(), 1);
  EXPECT_TRUE(s.Answers.Proposals[0].endsWith("Kunde Kim ABC")) << s.Answers.Proposals[0].toStdString();
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(s.Form.SaveFileName, path);
  EXPECT_FALSE(s.Form.drReport()->Store->GetModified());
  EXPECT_TRUE(s.Form.windowTitle().startsWith("[*]kunde.tgw ["));
  EXPECT_EQ(s.Form.RecentList[0], path);
  // A known file is written without asking.
  s.Text(QStringLiteral("more"));
  s.Form.Action(TCommand::ActFile_Save)->trigger();
  EXPECT_EQ(s.Answers.Proposals.size(), 1);
  EXPECT_FALSE(s.Form.drReport()->Store->GetModified());
  // The document opens again with both texts.
  TMainForm& f = s.Form;
  f.drReport()->Store->SetModified(false);
  ASSERT_TRUE(f.OpenDocument(path));
  EXPECT_EQ(f.drReport()->GetPages()->GetPage(0)->Count(), 2);
}

// An opened document of several sheets shows one tab and one page-box entry per sheet and its
// stock's orientation on the commands and buttons; closing it leaves one sheet of each.
TEST(MainFormFile, OpeningShowsEverySheetAndTheStocksOrientation) {
  TFileStarted s;
  TMainForm& f = s.Form;
  f.ActPage_AddExecute();
  f.ActPage_AddExecute();
  TIndexLabelSize* stock = f.drReport()->GetPages()->GetPage(0)->GetLabelSize();
  ASSERT_TRUE(stock);
  const float width = stock->GetPageWidth(), height = stock->GetPageHeight();
  stock->SetPageWidth(std::max(width, height));
  stock->SetPageHeight(std::min(width, height));
  stock->SetOrientation(pLandscape);
  const QString path = s.Folder.Path("three.tgw");
  ASSERT_TRUE(f.WriteDocument(path, false));

  f.ActFile_CloseFileExecute();
  EXPECT_EQ(f.tabPages->count(), 1);
  EXPECT_EQ(f.cbMovePage->count(), 1);
  f.SetChecked(TMainControl::btnPortrait, true);
  f.SetChecked(TMainControl::btnLandscape, false);

  ASSERT_TRUE(f.OpenDocument(path));
  ASSERT_EQ(f.tabPages->count(), 3);
  ASSERT_EQ(f.cbMovePage->count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.tabPages->tabText(i), f.PageTabCaption(i));
    EXPECT_EQ(f.cbMovePage->itemText(i), f.PageTabCaption(i));
  }
  EXPECT_EQ(f.cbMovePage->currentIndex(), f.drReport()->GetPageIndex());
  EXPECT_TRUE(f.findChild<QToolButton*>("btnLandscape")->isChecked());
  EXPECT_FALSE(f.findChild<QToolButton*>("btnPortrait")->isChecked());
  EXPECT_TRUE(f.Action(TCommand::ActPage_Landscape)->isChecked());
  EXPECT_FALSE(f.Action(TCommand::ActPage_Portrait)->isChecked());

  f.ActFile_CloseFileExecute();
  EXPECT_EQ(f.tabPages->count(), 1);
  EXPECT_EQ(f.cbMovePage->count(), 1);
  EXPECT_EQ(f.cbMovePage->itemText(0), f.PageTabCaption(0));
}

// A document whose sheets were cut from different stocks comes back with each sheet's own stock,
// and a save after the open writes them so again; the window describes the first sheet's.
TEST(MainFormFile, EverySheetReopensOnItsOwnStock) {
  TFileStarted s;
  TMainForm& f = s.Form;
  f.ActPage_AddExecute();
  TPqPages* pages = f.drReport()->GetPages();
  ASSERT_EQ(pages->Count(), 2);
  ASSERT_TRUE(pages->GetPage(0)->GetLabelSize());
  auto other = std::make_shared<TIndexLabelSize>();
  TStringList lines;
  pages->GetPage(0)->GetLabelSize()->GetInfoLines(lines);
  other->SetInfoLines(lines);
  other->fRows = 2;
  other->fColumns = 1;
  other->SetWidth(3.0f);
  other->SetHeight(4.0f);
  pages->GetPage(1)->SetLabelSize(other);
  const auto stocks = [&f] {
    std::vector<std::pair<int, float>> v;
    for (int i = 0; i < f.drReport()->GetPages()->Count(); ++i) {
      const TIndexLabelSize* ls = f.drReport()->GetPages()->GetPage(i)->GetLabelSize();
      v.emplace_back(ls ? ls->fRows * ls->fColumns : -1, ls ? ls->GetWidth() : -1);
    }
    return v;
  };
  const auto stored = stocks();
  ASSERT_NE(stored[0], stored[1]);
  const QString path = s.Folder.Path("two stocks.tgw");
  ASSERT_TRUE(f.WriteDocument(path, false));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    f.ActFile_CloseFileExecute();
    ASSERT_TRUE(f.OpenDocument(path));
    EXPECT_EQ(stocks(), stored);
    EXPECT_EQ(f.VirtualReport()->GetPages()->GetPage(0)->GetLabelSize(), pages->GetPage(0)->GetLabelSize());
    EXPECT_EQ(f.GetStatusText(0), f.LabelStockText());
    // Written again from what the open brought back.
    ASSERT_TRUE(f.WriteDocument(path, false));
  }
}

// An opened document is saved with the label codes it was stored with, empty ones too; only a
// chosen stock gives the first sheet the stock's code.
// A document opened and saved again unchanged is stored as it was read: its label codes and its
// page colours (a stock shown again is no stock chosen, which starts on white) among the rest.
TEST(MainFormFile, OpenAndSaveKeepTheStoredLabelCodesAndPageColours) {
  TFileStarted s;
  TMainForm& f = s.Form;
  ASSERT_FALSE(f.drReport()->GetPages()->GetPage(0)->LabelCodeNumber.isEmpty());
  const auto plain = [&s](const QString& Path) {
    TMemoryStream in(s.Read(Path));
    TMemoryStream out;
    TPqZlibStream::DecompressionTo(in, out);
    return out.Bytes();
  };
  for (const char* code : {"", "ABCD"}) {
    SCOPED_TRACE(code);
    f.drReport()->GetPages()->GetPage(0)->LabelCodeNumber = QString::fromLatin1(code);
    f.VirtualReport()->GetPages()->GetPage(0)->LabelCodeNumber = QString::fromLatin1(code);
    f.drReport()->PageInfo->SetColor(*code ? 0x00C0E0FF : clWhite);
    f.drReport()->PageInfo->SetFrameColor(*code ? 0x00804020 : clBlack);
    const QString path = s.Folder.Path("codes.tgw"), again = s.Folder.Path("again.tgw");
    ASSERT_TRUE(f.WriteDocument(path, false));
    f.ActFile_CloseFileExecute();
    ASSERT_TRUE(f.OpenDocument(path));
    EXPECT_EQ(f.drReport()->GetPages()->GetPage(0)->LabelCodeNumber, QString::fromLatin1(code));
    EXPECT_EQ(f.VirtualReport()->GetPages()->GetPage(0)->LabelCodeNumber, QString::fromLatin1(code));
    EXPECT_EQ(f.drReport()->PageInfo->GetColor(), *code ? 0x00C0E0FF : clWhite);
    EXPECT_EQ(f.drReport()->PageInfo->GetFrameColor(), *code ? 0x00804020 : clBlack);
    ASSERT_TRUE(f.WriteDocument(again, false));
    const QByteArray stored = plain(path), saved = plain(again);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(saved == stored);
  }
}

// The sheet shown after an open is the opened one in every pixel, though the surface kept most of
// its buffer from the document before: a sheet a little shorter, its text somewhere else.
TEST(MainFormFile, TheOpenedSheetOnScreenIsAFreshRenderOfIt) {
  TFileStarted s;
  TMainForm& f = s.Form;
  s.Text(QStringLiteral("opened"))->SetBounds(200, 300, 160, 40);
  TIndexLabelSize* stock = f.drReport()->GetPages()->GetPage(0)->GetLabelSize();
  ASSERT_TRUE(stock);
  stock->SetPageHeight(stock->GetPageHeight() - 0.05f);
  const QString path = s.Folder.Path("shorter.tgw");
  ASSERT_TRUE(f.WriteDocument(path, false));
  f.ActFile_CloseFileExecute();
  s.Text(QStringLiteral("shown before"));
  f.drReport()->Store->SetModified(false);
  auto& surface = *f.ShownSurface();
  QApplication::processEvents();
  const int before = surface.height();
  surface.grab();

  ASSERT_TRUE(f.OpenDocument(path));
  QApplication::processEvents();
  EXPECT_LT(surface.height(), before);
  const QImage shown = surface.grab().toImage();
  surface.Invalidate();
  EXPECT_EQ(shown, surface.grab().toImage());
}

// A save left in picture mode turns back to the document type and is refused the overwrite of
// another file: it asks for a name again and writes nothing, not even the document's own file.
TEST(MainFormFile, ARefusedOverwriteAsksAgainAndWritesNothing) {
  TFileStarted s;
  s.Text(QStringLiteral("first"));
  const QString own = s.Folder.Path("own.tgw"), other = s.Folder.Path("other.tgw");
  s.Answers.Files = {own};
  s.Form.Action(TCommand::ActFile_Save)->trigger();
  ASSERT_EQ(s.Form.SaveFileName, own);
  {
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("other");
  }
  const QByteArray saved = s.Read(own);
  s.Text(QStringLiteral("second"));
  s.Form.SaveFilterIndex = 2;
  s.Answers.Filter = 1;
  s.Answers.Files = {other}; // then the second dialog is cancelled
  TScriptedBoxes boxes;
  boxes.Answers = {IDNO};
  s.Form.Action(TCommand::ActFile_Save)->trigger();
  EXPECT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(s.Answers.Proposals.size(), 3) << "the dialog comes back after the refusal";
  EXPECT_EQ(s.Read(own), saved);
  EXPECT_EQ(s.Read(other), QByteArray("other"));
  EXPECT_EQ(s.Form.SaveFileName, own);
  EXPECT_TRUE(s.Form.drReport()->Store->GetModified());
}

TEST(MainFormFile, ProposedNamesAreCutThenCleaned) {
  TFileStarted s;
  EXPECT_EQ(s.Form.ProposedFileName(false), "제목없음");
  EXPECT_EQ(s.Form.ProposedFileName(true), "이름없음");
  TdCustomFrame* box = s.Text(QStringLiteral("a.b.c"));
  EXPECT_EQ(s.Form.ProposedFileName(false), "abc");
  box->FirstTextCell()->SetText(QStringLiteral("123456789012345678901234567890.....xyz"));
  EXPECT_EQ(s.Form.ProposedFileName(false), "123456789012345678901234567890");
  box->FirstTextCell()->SetText(QStringLiteral("<>?|"));
  EXPECT_EQ(s.Form.ProposedFileName(false), "제목없음");
}

// A table drawn before any text box names the document by its first cell that holds something.
TEST(MainFormFile, ATableProposesItsFirstFilledCell) {
  TFileStarted s;
  TPqPage* page = s.Form.drReport()->GetPages()->GetPage(0);
  TDrawGrid* grid = TDrawGrid::CreateDrawGrid(page, 10, 10, 200, 60, 2, 2, tpqCenter, tlCenter);
  grid->GetCell(1, 0)->SetInnerText(QStringLiteral("  주문 목록\n두 번째 줄"));
  grid->GetCell(1, 1)->SetText(QStringLiteral("later"));
  s.Text(QStringLiteral("after the table"));
  EXPECT_EQ(s.Form.ProposedFileName(false), "주문 목록");
}

TEST(MainFormFile, SaveAsKeepsThePreviousVersionAndOpenAsksFirst) {
  TFileStarted s;
  const QString path = s.Folder.Path("doc.tgw");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous version");
  }
  s.Text(QStringLiteral("x"));
  TScriptedBoxes boxes;
  boxes.Answers = {IDYES};
  s.Answers.Files = {path};
  s.Form.Action(TCommand::ActFile_SaveAs)->trigger();
  EXPECT_EQ(s.Read(s.Folder.Path("doc.~tgw")), "previous version");
  EXPECT_NE(s.Read(path), "previous version");
  EXPECT_EQ(s.Form.SaveFileName, path);

  // A modified document: Cancel at the question opens nothing.
  s.Text(QStringLiteral("y"));
  boxes.Calls.clear();
  boxes.Answers = {IDCANCEL};
  s.Answers.Files = {path};
  s.Form.Action(TCommand::ActFile_Open)->trigger();
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(s.Form.drReport()->GetPages()->GetPage(0)->Count(), 2);
  EXPECT_TRUE(s.Form.drReport()->Store->GetModified());
}

// Save As over a file on a full disk: the backup of the old file cannot be made, and the message
// said only that. It says why, in the person's language, and the old file stays as it was. A small
// disk of its own needs the right to mount one; without it the case is skipped.
TEST(MainFormFile, ABackupThatCannotBeMadeSaysWhy) {
  TFileStarted s;
  QTemporaryDir disk;
  const auto run = [](const char* Program, const QStringList& Arguments) {
    QProcess p;
    p.start(QString::fromLatin1(Program), Arguments);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  };
  if (!run("mount", {"-t", "tmpfs", "-o", "size=1m", "tw-full", disk.path()}))
    GTEST_SKIP() << "no right to mount a small disk here";
  const QString path = disk.filePath("doc.tgw");
  const QByteArray previous(700 * 1024, 'p');
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_EQ(old.write(previous), previous.size());
  }
  s.Text(QStringLiteral("x"));
  {
    TScriptedBoxes boxes;
    boxes.Answers = {IDYES};
    s.Answers.Files = {path};
    s.Form.Action(TCommand::ActFile_SaveAs)->trigger();
    QStringList errors;
    for (const TMessageBoxCall& call : boxes.Calls)
      if ((call.Flags & 0xF0) == unsigned(MB_ICONERROR)) errors << call.Text;
    ASSERT_EQ(errors.size(), 1);
    const bool english = Application.IsEnglish();
    EXPECT_TRUE(errors[0].contains(english ? QStringLiteral("No space left on device")
                                           : QStringLiteral("장치에 남은 공간이 없습니다")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("doc.~tgw"))) << errors[0].toStdString();
  }
  EXPECT_EQ(s.Read(path), previous);
  EXPECT_FALSE(QFile::exists(disk.filePath("doc.~tgw.part")));
  run("umount", {"-l", disk.path()});
}

TEST(MainFormFile, ADamagedOrForeignFileChangesNothing) {
  TFileStarted s;
  s.Text(QStringLiteral("keep me"));
  const QString good = s.Folder.Path("good.tgw");
  s.Answers.Files = {good};
  s.Form.Action(TCommand::ActFile_Save)->trigger();
  WriteIniValue("User", "Environ", "AutoSave", "True");
  s.Form.tmrSave->start(60000);
  for (const char* name : {"damaged.tgw", "notes.doc"}) {
    QFile bad(s.Folder.Path(name));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a document");
    bad.close();
    TScriptedBoxes boxes;
    s.Answers.Files = {s.Folder.Path(name)};
    s.Form.Action(TCommand::ActFile_Open)->trigger();
    EXPECT_EQ(boxes.Calls.size(), 1u) << name;
    EXPECT_EQ(s.Form.SaveFileName, good);
    EXPECT_EQ(s.Form.drReport()->GetPages()->GetPage(0)->Count(), 1);
    EXPECT_TRUE(s.Form.tmrSave->isActive());
  }
  // The next save still writes the good file, and never the damaged one.
  s.Form.Action(TCommand::ActFile_Save)->trigger();
  EXPECT_EQ(s.Read(s.Folder.Path("damaged.tgw")), "not a document");
}

TEST(MainFormFile, AutosaveNamesItsFileByTimeAndClearsOlderDaysOnce) {
  TFileStarted s;
  const QDateTime at(QDate(2026, 12, 9), QTime(14, 5));
  EXPECT_EQ(QFileInfo(s.Form.AutoSaveFileName(at)).fileName(), "AutoSave(26.12.09.14.05).bkg");
  s.Form.SaveFileName = s.Folder.Path("Kunde.tgw");
  EXPECT_EQ(s.Form.AutoSaveFileName(at), s.Folder.Path("temp/Kunde(26.12.09.14.05).bkg"));

  QDir().mkpath(s.Folder.Path("temp"));
  const QString today = QDate::currentDate().toString("yy.MM.dd");
  for (const QString& name :
       {QStringLiteral("X(01.01.01.09.00).bkg"), QStringLiteral("X(%1.08.00).bkg").arg(today),
        QStringLiteral("EndSave(01.01.01.09.00).bkg"), QStringLiteral("keep.tgw")}) {
    QFile f(s.Folder.Path("temp/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  WriteIniValue("User", "Environ", "AutoSave", "True");
  WriteIniValue("User", "Environ", "AutoSaveOpt", "0");
  s.Form.tmrSaveTimer();
  EXPECT_FALSE(QFile::exists(s.Folder.Path("temp/X(01.01.01.09.00).bkg")));
  EXPECT_TRUE(QFile::exists(s.Folder.Path(QStringLiteral("temp/X(%1.08.00).bkg").arg(today))));
  EXPECT_TRUE(QFile::exists(s.Folder.Path("temp/EndSave(01.01.01.09.00).bkg")));
  EXPECT_TRUE(QFile::exists(s.Folder.Path("temp/keep.tgw")));
  EXPECT_EQ(QDir(s.Folder.Path("temp")).entryList({"Kunde(*).bkg"}).size(), 1);
  // Switched off in the options: the next tick stops the timer.
  s.Form.tmrSave->start(60000);
  WriteIniValue("User", "Environ", "AutoSave", "False");
  s.Form.tmrSaveTimer();
  EXPECT_FALSE(s.Form.tmrSave->isActive());
}

TEST(MainFormFile, RecentFilesKeepOneEntryPerFileAndShowWhatIsMissing) {
  TTempProgramFolder folder;
  WriteIniValue("User", "RecentFiles", "count", "3");
  WriteIniValue("User", "RecentFiles", "0", folder.Path("a&b.tgw"));
  WriteIniValue("User", "RecentFiles", "1", "");
  WriteIniValue("User", "RecentFiles", "2", folder.Path("gone.tgw"));
  WriteIniValue("User", "Environ", "RecentNum", "5");
  QFile(folder.Path("a&b.tgw")).open(QIODevice::WriteOnly);
  TFileAnswers answers;
  TMainForm form;
  ASSERT_EQ(form.RecentList.Count(), 2);
  QList<QAction*> items = form.mnuRecent->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), folder.Path("a&&b.tgw"));
  EXPECT_EQ(items[0]->data().toString(), folder.Path("a&b.tgw"));
  EXPECT_EQ(items[1]->text(), folder.Path("gone.tgw") + " (파일이 없음)");
  EXPECT_EQ(form.pmResentFiles->actions().size(), 2);
  for (int i = 0; i < 10; ++i)
    form.ReadRecentFile(folder.Path(QStringLiteral("n%1.tgw").arg(i)));
  form.ReadRecentFile(folder.Path("A&B.tgw"));
  EXPECT_EQ(form.RecentList.Count(), 12);
  EXPECT_EQ(form.RecentList[0], folder.Path("A&B.tgw"));
  EXPECT_EQ(form.mnuRecent->actions().size(), 5);
  form.SaveRecentList();
  EXPECT_EQ(ReadIniValue("User", "RecentFiles", "count"), "12");
  EXPECT_EQ(ReadIniValue("User", "RecentFiles", "11"), folder.Path("gone.tgw"));
}

TEST(MainFormFile, ATestPrintAsksForTheOffsetsAndStoresThemForThePrinter) {
  TFileStarted s;
  // A CUPS model name holds commas and a semicolon of its own.
  const QString model = "HP LaserJet; M404, driverless, cups-filters 1.28.17";
  WriteIniValue("User", "Printer", "Testing", model + ";True");
  int shown = 0;
  TModalHook previous = SetModalHook(AnswerInside([&](QDialog& d) {
    auto* form = qobject_cast<TPrinterSpaceForm*>(&d);
    if (!form) return d.reject();
    ++shown;
    EXPECT_EQ(form->windowTitle(), "인쇄 위치 조절");
    form->spnLeft->setValue(-1);
    form->spnTop->setValue(3);
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
  }));
  s.Form.AdjustAfterTestPrint();
  SetModalHook(previous);
  EXPECT_EQ(shown, 1);
  const auto stored = FindPrinterOffset(PrintDevice().CurrentDevice(), model);
  ASSERT_TRUE(stored.has_value());
  EXPECT_DOUBLE_EQ(stored->Left, -1);
  EXPECT_DOUBLE_EQ(stored->Top, 3);
  EXPECT_TRUE(stored->Center);
  EXPECT_EQ(ReadIniValue("User", "Printer", "Testing"), "");
  // A value without the flag shows nothing but is emptied all the same.
  WriteIniValue("User", "Printer", "Testing", "garbage");
  s.Form.AdjustAfterTestPrint();
  EXPECT_EQ(ReadIniValue("User", "Printer", "Testing"), "");
}

// The dialog shows an example of what to read off the test print, in the interface language.
TEST(MainFormFile, TheOffsetDialogShowsItsExamplePictureInEachLanguage) {
  TFileStarted s;
  QImage pictures[2];
  for (int tag : {0, 1}) {
    TLanguage language(tag);
    WriteIniValue("User", "Printer", "Testing", "Model;False");
    TModalHook previous = SetModalHook([&](QDialog& d) {
      if (auto* form = qobject_cast<TPrinterSpaceForm*>(&d)) pictures[tag] = form->Image1->pixmap().toImage();
      return int(mrCancel);
    });
    s.Form.AdjustAfterTestPrint();
    SetModalHook(previous);
    const QImage& p = pictures[tag];
    ASSERT_FALSE(p.isNull()) << tag;
    int inked = 0;
    for (int y = 0; y < p.height(); y += 2)
      for (int x = 0; x < p.width(); x += 2)
        inked += qGray(p.pixel(x, y)) < 128;
    EXPECT_GT(inked, 200) << "a blank picture in language " << tag;
  }
  EXPECT_NE(pictures[0], pictures[1]) << "the English picture carries English words";
}

TEST(MainFormFile, TheLabelBackgroundPictureIsKeptInTheDocument) {
  TFileStarted s;
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString png = s.Folder.Path("back.png");
  ASSERT_TRUE(picture.save(png));
  s.Answers.Files = {png};
  // A document stored at 120 pixels an inch: the picture covers one label in its pixels.
  s.Form.drReport()->ScreenDPI = 120;
  s.Form.Action(TCommand::ActPage_BackImage)->trigger();
  EXPECT_FALSE(s.Form.imgLabel().Picture.Empty());
  TPqPage* templ = s.Form.VirtualReport()->GetPages()->GetPage(0);
  ASSERT_EQ(templ->Count(), 1);
  auto* frame = dynamic_cast<TdCustomFrame*>(templ->GetDControls(0));
  ASSERT_NE(frame, nullptr);
  const TIndexLabelSize* stock = templ->GetLabelSize();
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(frame->Width, qRound(120 * stock->GetWidth()));
  EXPECT_EQ(frame->Height, qRound(120 * stock->GetHeight()));
  s.Form.drReport()->ScreenDPI = 96;
  EXPECT_EQ(frame->GetName(), "0000");
  EXPECT_EQ(frame->SerialSNum, 0);
  EXPECT_EQ(frame->SerialENum, 1);
  EXPECT_FALSE(s.Form.Action(TCommand::ActPage_BackImage)->isEnabled());
  EXPECT_TRUE(s.Form.Action(TCommand::pmDelBackImage)->isEnabled());
  // Saved and opened again, the picture comes back from the template frame.
  const QString doc = s.Folder.Path("back.tgw");
  s.Answers.Files = {doc};
  s.Form.Action(TCommand::ActFile_Save)->trigger();
  s.Form.imgLabel().Picture.Clear();
  ASSERT_TRUE(s.Form.OpenDocument(doc));
  EXPECT_EQ(s.Form.imgLabel().Picture.Width(), 20);
  s.Form.Action(TCommand::pmDelBackImage)->trigger();
  EXPECT_TRUE(s.Form.imgLabel().Picture.Empty());
  EXPECT_EQ(s.Form.VirtualReport()->GetPages()->GetPage(0)->Count(), 0);
  EXPECT_TRUE(s.Form.Action(TCommand::ActPage_BackImage)->isEnabled());
}

// A data file chosen in the open dialog goes into the data window and is linked to the labels; while
// the labels are linked, a second one is only loaded, and only when the user agrees. The open
// document stays as it was.
TEST(MainFormFile, TheOpenCommandTakesDataFilesIntoTheDataWindow) {
  TFileStarted s;
  s.Text(QStringLiteral("keep me"));
  s.Form.drReport()->Store->SetModified(false);
  const QString mailing = TestDataPath(QStringLiteral("sheet/mailing200.xlsx"));
  TScriptedBoxes boxes;
  boxes.Answers = {IDYES}; // link the data to the labels
  s.Answers.Files = {mailing};
  s.Form.Action(TCommand::ActFile_Open)->trigger();
  ASSERT_EQ(s.Form.drReport()->SelRow.size(), 201u);
  EXPECT_TRUE(s.Form.FInspector->LinkPaperNDB());
  EXPECT_EQ(s.Form.drReport()->GetPages()->GetPage(0)->GetDControls(0)->FirstTextCell()->GetText(),
            "keep me");
  EXPECT_FALSE(s.Form.IsLoading);
  TMergeCell cell;
  ASSERT_TRUE(s.Form.FInspector->GetCell(0, 0, cell));
  const QString heading = cell.DisplayText;

  QFile txt(s.Folder.Path("list.txt"));
  ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
  txt.write("Name\tZip\nKim\t03187\n");
  txt.close();
  for (int answer : {IDNO, IDYES}) {
    boxes.Calls.clear();
    boxes.Answers = {answer};
    s.Answers.Files = {txt.fileName()};
    s.Form.Action(TCommand::ActFile_Open)->trigger();
    // The data window may ask its own questions about the new sheet's ticks afterwards.
    ASSERT_GE(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Caption, "용지와 자료가 연결됨");
    ASSERT_TRUE(s.Form.FInspector->GetCell(0, 0, cell));
    EXPECT_EQ(cell.DisplayText, answer == IDYES ? QStringLiteral("Name") : heading);
    if (answer == IDNO) {
      EXPECT_EQ(s.Form.drReport()->SelRow.size(), 201u) << "nothing changed";
    }
  }
  EXPECT_EQ(s.Form.SaveFileName, QString());
  // The data now stored with the document is a change a save would write.
  EXPECT_TRUE(s.Form.drReport()->Store->GetModified());
}

// Save as in picture mode writes one metafile per sheet at the sheet's size, or a JPEG and a bitmap
// at twice that; LibreOffice opens the metafile and shows the sheet's text and cut lines.
TEST(MainFormFile, SaveAsPicturesWritesEverySheetAtItsSize) {
  TFileStarted s;
  s.Text(QStringLiteral("TAGWELLER 라벨"))->SetBounds(100, 120, 300, 60);
  s.Form.ActPage_AddExecute();
  TPqPage* page = s.Form.drReport()->GetPages()->GetPage(0);
  TScriptedBoxes boxes;
  boxes.Answers = {IDYES, IDNO}; // cut lines on the metafiles, not on the bitmaps
  s.Answers.Filter = 2;
  s.Answers.Files = {s.Folder.Path("doc")};
  s.Form.Action(TCommand::ActFile_SaveAs)->trigger();
  s.Answers.Filter = 3;
  s.Answers.Files = {s.Folder.Path("doc")};
  s.Form.Action(TCommand::ActFile_SaveAs)->trigger();
  EXPECT_EQ(s.Form.drReport()->GetPageIndex(), 1) << "the sheet shown before";
  EXPECT_EQ(s.Form.SaveFileName, QString()) << "pictures are no document file";

  const QSize sheet(page->GetPanelPixelsH(), page->GetPanelPixelsV());
  for (const QString& name : {page->GetName(), s.Form.drReport()->GetPages()->GetPage(1)->GetName()}) {
    SCOPED_TRACE(name.toStdString());
    TPicture emf;
    emf.LoadFromFile(s.Folder.Path("doc-" + name + ".emf"));
    ASSERT_NE(emf.Metafile(), nullptr);
    EXPECT_NEAR(emf.Width(), sheet.width(), 1);
    EXPECT_NEAR(emf.Height(), sheet.height(), 1);
    for (const char* ext : {".jpeg", ".bmp"}) {
      const QImage img(s.Folder.Path("doc-" + name + ext));
      EXPECT_NEAR(img.width(), 2 * sheet.width(), 2) << ext;
      EXPECT_NEAR(img.height(), 2 * sheet.height(), 2) << ext;
    }
  }

  if (!HaveProgram("soffice")) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  QProcess lo;
  lo.start("soffice",
           {"--headless", "-env:UserInstallation=file://" + s.Folder.Path("lo-profile"), "--convert-to",
            "png", "--outdir", s.Folder.Path("lo"), s.Folder.Path("doc-" + page->GetName() + ".emf")});
  lo.waitForFinished(180000);
  const QImage png(s.Folder.Path("lo/doc-" + page->GetName() + ".png"));
  if (png.isNull()) GTEST_SKIP() << "this LibreOffice cannot convert metafiles (no Draw)";
  // Dark glyphs of the text and the label outlines' own colour, where our own picture has them:
  // the text in the upper part of the sheet's first label column.
  const QImage img = png.convertToFormat(QImage::Format_RGB32);
  const double k = double(img.width()) / sheet.width();
  int text = 0, cut = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90) {
        const QPointF at(x / k, y / k);
        EXPECT_TRUE(QRectF(95, 110, 320, 90).contains(at))
            << "ink outside the text at " << at.x() << "," << at.y();
        ++text;
      }
      if (qRed(c) > 150 && qGreen(c) < 120 && qBlue(c) > 60) ++cut;
      if (text > 0 && HasFailure()) return;
    }
  EXPECT_GT(text, 50);
  EXPECT_GT(cut, 200);
}

TEST(MainFormFile, AnAutosaveLeftByAKilledRunIsOfferedBackOnceAndKept) {
  TTempProgramFolder folder;
  WriteIniValue("User", "Environ", "AutoSave", "True");
  WriteIniValue("User", "Environ", "AutoSaveTime", "5");
  WriteIniValue("User", "Environ", "AutoSaveOpt", "0");
  const QString temp = folder.Path("temp");
  QString backup;
  {
    TFileAnswers answers;
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TPqPage* page = form.drReport()->GetPages()->GetPage(0);
    auto* frame = new TdCustomFrame(page);
    frame->SetDiagram(page);
    frame->SetBounds(10, 10, 100, 40);
    frame->FirstTextCell()->SetText(QStringLiteral("unsaved work"));
    form.tmrSaveTimer();
    const QStringList backups = QDir(temp).entryList({"*.bkg"});
    ASSERT_EQ(backups.size(), 1);
    backup = QDir(temp).filePath(backups[0]);
    // A killed run leaves its record behind, held by nobody: an unlocked copy of this run's.
    const QStringList records = QDir(temp).entryList({"Run-*"});
    ASSERT_EQ(records.size(), 1);
    ASSERT_TRUE(QFile::copy(QDir(temp).filePath(records[0]), QDir(temp).filePath("Run-1-1.run")));
    form.drReport()->Store->SetModified(false);
    EXPECT_TRUE(form.close());
  }
  // The same killed run had written an autosave on an earlier day; another run that ended
  // normally had too.
  const QString earlier = QDir(temp).filePath("AutoSave(01.01.01.09.00).bkg");
  const QString ended = QDir(temp).filePath("AutoSave(01.01.01.10.00).bkg");
  for (const QString& old : {earlier, ended})
    ASSERT_TRUE(QFile::copy(backup, old));
  {
    QFile record(QDir(temp).filePath("Run-1-1.run"));
    ASSERT_TRUE(record.open(QIODevice::Append));
    record.write((earlier + "\t\n").toUtf8());
  }
  {
    // Qt sets a file's times only through an open file.
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
  }

  {
    TScriptedBoxes boxes;
    boxes.Answers = {IDYES};
    TFileAnswers answers;
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(boxes.Calls[0].Text.contains(backup)) << boxes.Calls[0].Text.toStdString();
    // The edits of the autosave are back; the autosave is not taken as the document's file.
    TPqPage* page = form.drReport()->GetPages()->GetPage(0);
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(page->GetDControls(0)->FirstTextCell()->GetText(), QStringLiteral("unsaved work"));
    EXPECT_TRUE(form.SaveFileName.isEmpty());
    EXPECT_TRUE(form.drReport()->Store->GetModified());
    // The first tick clears older days, but not what the killed run left.
    form.tmrSaveTimer();
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_TRUE(QFile::exists(earlier));
    EXPECT_FALSE(QFile::exists(ended));
    // A save asks where to write.
    answers.Files = {};
    form.Action(TCommand::ActFile_Save)->trigger();
    EXPECT_EQ(answers.Proposals.size(), 1);
    form.drReport()->Store->SetModified(false);
    EXPECT_TRUE(form.close());
  }
  // Offered once: the next start says nothing, and the files are still there.
  TScriptedBoxes boxes;
  TFileAnswers answers;
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(boxes.Calls.empty());
  EXPECT_EQ(form.drReport()->GetPages()->GetPage(0)->Count(), 0);
  EXPECT_TRUE(QFile::exists(earlier));
}

TEST(MainFormFile, EveryKilledRunsAutosaveIsOfferedNewestFirst) {
  TTempProgramFolder folder;
  WriteIniValue("User", "Environ", "AutoSave", "True");
  WriteIniValue("User", "Environ", "AutoSaveTime", "5");
  const QString temp = folder.Path("temp");
  const QString older = QDir(temp).filePath("AutoSave(01.01.01.08.00).bkg");
  const QString newer = QDir(temp).filePath("AutoSave(01.01.01.09.00).bkg");
  {
    TFileAnswers answers;
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TPqPage* page = form.drReport()->GetPages()->GetPage(0);
    auto* frame = new TdCustomFrame(page);
    frame->SetDiagram(page);
    frame->SetBounds(10, 10, 100, 40);
    for (const auto& [text, copy] : {std::pair{"older work", older}, std::pair{"newer work", newer}}) {
      frame->FirstTextCell()->SetText(QString::fromUtf8(text));
      form.tmrSaveTimer();
      const QStringList backups = QDir(temp).entryList({"AutoSave(*.bkg"}, QDir::Files, QDir::Time);
      ASSERT_FALSE(backups.isEmpty());
      ASSERT_TRUE(QFile::copy(QDir(temp).filePath(backups[0]), copy));
    }
    form.drReport()->Store->SetModified(false);
    EXPECT_TRUE(form.close());
  }
  // Two runs were killed, each after its own autosave.
  for (const auto& [record, backup] : {std::pair{"Run-1-1.run", older}, std::pair{"Run-2-2.run", newer}}) {
    QFile f(QDir(temp).filePath(QString::fromLatin1(record)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((backup + "\t\n").toUtf8());
  }
  {
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }

  TScriptedBoxes boxes;
  TFileAnswers answers;
  QStringList listed;
  TModalHook previous;
  // The list of autosaves is met inside its own loop: the older one clicked, then Open.
  const TModalHook choose = AnswerInside([&](QDialog& Dialog) {
    auto* list = Dialog.findChild<QListWidget*>("lstAutoSaves");
    // Shown as a person sees it: every entry whole, its path not cut off.
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < list->count(); ++i) {
      listed << list->item(i)->text();
      for (const QString& line : list->item(i)->text().split('\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), list->viewport()->width() - 8) << line.toStdString();
    }
    if (list->count() < 2) return Dialog.reject();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(Dialog.findChild<QPushButton*>("btnOpen"), Qt::LeftButton);
  });
  previous = SetModalHook([&](QDialog& Dialog) {
    return Dialog.findChild<QListWidget*>("lstAutoSaves") ? choose(Dialog) : previous(Dialog);
  });
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  SetModalHook(previous);
  ASSERT_EQ(listed.size(), 2) << "each killed run's autosave is listed";
  EXPECT_TRUE(listed[0].contains(newer)) << listed[0].toStdString();
  EXPECT_TRUE(listed[1].contains(older)) << listed[1].toStdString();
  EXPECT_TRUE(boxes.Calls.empty());
  TPqPage* page = form.drReport()->GetPages()->GetPage(0);
  ASSERT_EQ(page->Count(), 1);
  EXPECT_EQ(page->GetDControls(0)->FirstTextCell()->GetText(), QStringLiteral("older work"));
  EXPECT_TRUE(QFile::exists(newer)) << "the one not opened stays";
  form.drReport()->Store->SetModified(false);
  EXPECT_TRUE(form.close());
}

TEST(MainFormFile, ASaveOverAFileAnotherWindowReplacedAsksFirst) {
  TFileStarted s;
  s.Text(QStringLiteral("mine"));
  const QString path = s.Folder.Path("shared.tgw");
  s.Answers.Files = {path};
  s.Form.Action(TCommand::ActFile_Save)->trigger();
  ASSERT_EQ(s.Form.SaveFileName, path);
  // Saved again unchanged by this window: no question.
  {
    TScriptedBoxes boxes;
    s.Text(QStringLiteral("second"));
    s.Form.Action(TCommand::ActFile_Save)->trigger();
    EXPECT_TRUE(boxes.Calls.empty());
  }
  // Another window saves its own document under the same name, as the program saves: a new file
  // renamed into place.
  const QByteArray theirs = "another window's document";
  {
    QFile f(path + ".part");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(theirs);
  }
  ASSERT_EQ(::rename(QFile::encodeName(path + ".part").constData(), QFile::encodeName(path).constData()), 0);

  s.Text(QStringLiteral("third"));
  {
    TScriptedBoxes boxes;
    boxes.Answers = {IDNO};
    s.Form.Action(TCommand::ActFile_Save)->trigger();
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_TRUE(boxes.Calls[0].Text.contains(path)) << boxes.Calls[0].Text.toStdString();
    EXPECT_EQ(s.Read(path), theirs) << "kept as the other window wrote it";
    EXPECT_TRUE(s.Form.drReport()->Store->GetModified()) << "this window's work is not shown as saved";
  }
  {
    TScriptedBoxes boxes;
    boxes.Answers = {IDYES};
    s.Form.Action(TCommand::ActFile_Save)->trigger();
    EXPECT_EQ(boxes.Calls.size(), 1u);
    EXPECT_NE(s.Read(path), theirs);
    EXPECT_FALSE(s.Form.drReport()->Store->GetModified());
  }
  // Save As over an existing file asks once, in the program's words.
  {
    TScriptedBoxes boxes;
    boxes.Answers = {IDYES};
    s.Answers.Files = {path};
    s.Form.Action(TCommand::ActFile_SaveAs)->trigger();
    EXPECT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(s.Answers.QtAsksToReplace, 0);
  }
}

TEST(MainFormFile, TwoRunsAutosavingInTheSameMinuteKeepTwoFiles) {
  QTemporaryDir dir;
  QObject first, second;
  auto* a = new TAutoSaveRuns(dir.path(), &first);
  auto* b = new TAutoSaveRuns(dir.path(), &second);
  const QString name = dir.filePath("AutoSave(26.12.14.09.00).bkg");
  ASSERT_EQ(a->OwnName(name), name);
  a->Writing(name, QString());
  EXPECT_EQ(a->OwnName(name), name) << "a run writes its own autosave again";
  const QString other = b->OwnName(name);
  EXPECT_NE(other, name);
  EXPECT_TRUE(other.endsWith(".bkg"));
  b->Writing(other, QString());
  EXPECT_EQ(b->OwnName(name), other);
}

TEST(MainFormFile, ALegacyDocumentIsRefusedAndTheOpenOneStaysAsItWas) {
  TFileStarted s;
  s.Text(QStringLiteral("keep me"));
  const QString good = s.Folder.Path("good.tgw");
  s.Answers.Files = {good};
  s.Form.Action(TCommand::ActFile_Save)->trigger();
  ASSERT_EQ(s.Form.SaveFileName, good);
  s.Form.drReport()->Store->SetModified(true);
  const bool couldUndo = s.Form.drReport()->Store->CanUndo();
  const QString caption = s.Form.windowTitle();
  const QString lmd = s.Folder.Path("old.lmd");
  {
    QFile f(lmd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("an older generation's document");
  }
  TScriptedBoxes boxes;
  boxes.Answers = {IDNO}; // not saved first
  s.Answers.Files = {lmd};
  s.Form.Action(TCommand::ActFile_Open)->trigger();
  ASSERT_EQ(boxes.Calls.size(), 2u);
  // Says what the file is and that it cannot be opened here, not which module is missing.
  EXPECT_TRUE(boxes.Calls[1].Text.contains("cannot be opened") ||
              boxes.Calls[1].Text.contains("열 수 없습니다"))
      << boxes.Calls[1].Text.toStdString();
  EXPECT_FALSE(boxes.Calls[1].Text.contains(".dll"));
  EXPECT_EQ(s.Form.SaveFileName, good);
  EXPECT_TRUE(s.Form.drReport()->Store->GetModified());
  EXPECT_EQ(s.Form.drReport()->Store->CanUndo(), couldUndo);
  EXPECT_EQ(s.Form.windowTitle(), caption);
  EXPECT_FALSE(s.Form.RecentList.IndexOf(lmd) >= 0);
  EXPECT_EQ(s.Form.drReport()->GetPages()->GetPage(0)->Count(), 1);
}

// The file dialogs open where the person last chose a file, in any of them, and in their documents
// folder before that: never in the folder the program happened to be started from.
TEST(FileDialogs, EveryDialogStartsInTheFolderLastUsed) {
  TFileStarted s;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString fresh = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  s.Form.Action(TCommand::ActFile_Open)->trigger();
  ASSERT_EQ(s.Answers.Folders.size(), 1);
  EXPECT_EQ(s.Answers.Folders[0], QDir(fresh).absolutePath());

  QDir(s.Folder.Folder()).mkpath(QStringLiteral("labels"));
  const QString folder = QDir(s.Folder.Path(QStringLiteral("labels"))).absolutePath();
  const QString path = folder + QStringLiteral("/doc.tgw");
  ASSERT_TRUE(s.Form.WriteDocument(path, false));
  s.Answers.Files = {path};
  s.Form.Action(TCommand::ActFile_Open)->trigger();
  ASSERT_EQ(s.Form.SaveFileName, path);
  // The dialogs of other commands.
  s.Form.Action(TCommand::ActFile_SaveAs)->trigger();
  s.Form.Action(TCommand::ActPage_BackImage)->trigger();
  ASSERT_EQ(s.Answers.Folders.size(), 4);
  EXPECT_EQ(s.Answers.Folders.mid(2), QStringList(2, folder));

  // A folder since removed gives way to the documents folder.
  QFile::remove(path);
  ASSERT_TRUE(QDir(folder).removeRecursively());
  s.Form.Action(TCommand::ActFile_SaveAs)->trigger();
  EXPECT_EQ(s.Answers.Folders.last(), QDir(fresh).absolutePath());
}

// A file type whose description already shows its patterns shows them once, in the form Qt's
// dialog reads; one that shows other patterns keeps its description whole.
TEST(FileDialogs, AFileTypeShowsItsPatternsOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"Metafile(*.emf)|*.emf", "Metafile (*.emf)"},
      {"All(*.tgw,*.xls,*.txt)|*.tgw;*.xls;*.txt", "All (*.tgw *.xls *.txt)"},
      {"jpeg, bmp files(*.jpeg;*.bmp)|*.jpeg;*.bmp", "jpeg, bmp files (*.jpeg *.bmp)"},
      {"Text|*.txt", "Text (*.txt)"},
      {"Bitmaps (*.bmp)|*.bmp;*.dib", "Bitmaps (*.bmp) (*.bmp *.dib)"},
  };
  for (const auto& [windows, shown] : cases)
    EXPECT_EQ(QtNameFilters(QString::fromUtf8(windows)), QStringList{QString::fromUtf8(shown)}) << windows;
}
