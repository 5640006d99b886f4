// Documents through the main window's file commands: save with a proposed name, save over a known
// file, save as with the previous version kept, open with the save question, a damaged file that
// changes nothing, the autosave file and its clean-up, the recent list and the printer offsets.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "base/PqPrnDevice.h"
#include "base/PrinterOffsets.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "jobs/NewJob.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/PrinterSpaceForm.h"
#include "platform/Application.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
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
        if (Files.empty()) return int(mrCancel);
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
    TPqPage* page = Form.drReport->GetPages()->GetPage(0);
    auto* frame = new TdCustomFrame(page);
    frame->SetDiagram(page);
    frame->SetBounds(10, 10, 100, 40);
    frame->FirstTextCell()->SetText(Value);
    Form.drReport->Store->SetModified(true);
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
  s.Form.Action("ActFile_Save")->trigger();
  ASSERT_EQ(s.Answers.Proposals.size(), 1);
  EXPECT_TRUE(s.Answers.Proposals[0].endsWith("Kunde Kim ABC")) << s.Answers.Proposals[0].toStdString();
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(s.Form.SaveFileName, path);
  EXPECT_FALSE(s.Form.drReport->Store->GetModified());
  EXPECT_TRUE(s.Form.windowTitle().startsWith("[*]kunde.tgw ["));
  EXPECT_EQ(s.Form.RecentList[0], path);
  // A known file is written without asking.
  s.Text(QStringLiteral("more"));
  s.Form.Action("ActFile_Save")->trigger();
  EXPECT_EQ(s.Answers.Proposals.size(), 1);
  EXPECT_FALSE(s.Form.drReport->Store->GetModified());
  // The document opens again with both texts.
  TMainForm& f = s.Form;
  f.drReport->Store->SetModified(false);
  ASSERT_TRUE(f.OpenDocument(path));
  EXPECT_EQ(f.drReport->GetPages()->GetPage(0)->Count(), 2);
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
  s.Form.Action("ActFile_SaveAs")->trigger();
  EXPECT_EQ(s.Read(s.Folder.Path("doc.~tgw")), "previous version");
  EXPECT_NE(s.Read(path), "previous version");
  EXPECT_EQ(s.Form.SaveFileName, path);

  // A modified document: Cancel at the question opens nothing.
  s.Text(QStringLiteral("y"));
  boxes.Calls.clear();
  boxes.Answers = {IDCANCEL};
  s.Answers.Files = {path};
  s.Form.Action("ActFile_Open")->trigger();
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(s.Form.drReport->GetPages()->GetPage(0)->Count(), 2);
  EXPECT_TRUE(s.Form.drReport->Store->GetModified());
}

TEST(MainFormFile, ADamagedOrForeignFileChangesNothing) {
  TFileStarted s;
  s.Text(QStringLiteral("keep me"));
  const QString good = s.Folder.Path("good.tgw");
  s.Answers.Files = {good};
  s.Form.Action("ActFile_Save")->trigger();
  WriteIniValue("User", "Environ", "AutoSave", "True");
  s.Form.tmrSave->start(60000);
  for (const char* name : {"damaged.tgw", "notes.doc"}) {
    QFile bad(s.Folder.Path(name));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a document");
    bad.close();
    TScriptedBoxes boxes;
    s.Answers.Files = {s.Folder.Path(name)};
    s.Form.Action("ActFile_Open")->trigger();
    EXPECT_EQ(boxes.Calls.size(), 1u) << name;
    EXPECT_EQ(s.Form.SaveFileName, good);
    EXPECT_EQ(s.Form.drReport->GetPages()->GetPage(0)->Count(), 1);
    EXPECT_TRUE(s.Form.tmrSave->isActive());
  }
  // The next save still writes the good file, and never the damaged one.
  s.Form.Action("ActFile_Save")->trigger();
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
  TModalHook previous = SetModalHook([&](QDialog& d) {
    auto* form = qobject_cast<TPrinterSpaceForm*>(&d);
    if (!form) return int(mrCancel);
    ++shown;
    EXPECT_EQ(form->windowTitle(), "인쇄 위치 조절");
    form->spnLeft->setValue(-1);
    form->spnTop->setValue(3);
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    return d.result();
  });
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

TEST(MainFormFile, TheLabelBackgroundPictureIsKeptInTheDocument) {
  TFileStarted s;
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString png = s.Folder.Path("back.png");
  ASSERT_TRUE(picture.save(png));
  s.Answers.Files = {png};
  s.Form.Action("ActPage_BackImage")->trigger();
  EXPECT_FALSE(s.Form.imgLabel().Picture.Empty());
  TPqPage* templ = s.Form.VirtualReport->GetPages()->GetPage(0);
  ASSERT_EQ(templ->Count(), 1);
  auto* frame = dynamic_cast<TdCustomFrame*>(templ->GetDControls(0));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetName(), "0000");
  EXPECT_EQ(frame->SerialSNum, 0);
  EXPECT_EQ(frame->SerialENum, 1);
  EXPECT_FALSE(s.Form.Action("ActPage_BackImage")->isEnabled());
  EXPECT_TRUE(s.Form.Action("pmDelBackImage")->isEnabled());
  // Saved and opened again, the picture comes back from the template frame.
  const QString doc = s.Folder.Path("back.tgw");
  s.Answers.Files = {doc};
  s.Form.Action("ActFile_Save")->trigger();
  s.Form.imgLabel().Picture.Clear();
  ASSERT_TRUE(s.Form.OpenDocument(doc));
  EXPECT_EQ(s.Form.imgLabel().Picture.Width(), 20);
  s.Form.Action("pmDelBackImage")->trigger();
  EXPECT_TRUE(s.Form.imgLabel().Picture.Empty());
  EXPECT_EQ(s.Form.VirtualReport->GetPages()->GetPage(0)->Count(), 0);
  EXPECT_TRUE(s.Form.Action("ActPage_BackImage")->isEnabled());
}
