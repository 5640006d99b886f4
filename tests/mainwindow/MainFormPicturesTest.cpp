// Pictures through the main window: the picture tool and its file dialog, loading into and
// removing from a selected box, and files dropped on the window (pictures, text, damaged files).
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Document.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "mainwindow/MainForm.h"
#include "shapes/BoxShapes.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <deque>
#include <gtest/gtest.h>

namespace {

struct TPictureWindow : ::testing::Test {
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  TPqReportPmm* Surface = nullptr;
  TPqPage* Page = nullptr;
  std::deque<QString> Files;
  TModalHook Previous;
  TPictureWindow() {
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    Previous = SetModalHook([this](QDialog& d) {
      auto* files = qobject_cast<QFileDialog*>(&d);
      if (!files || Files.empty()) return int(mrCancel);
      files->selectFile(Files.front());
      Files.pop_front();
      return int(mrOk);
    });
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    Page = Surface->GetSelectedPage();
  }
  ~TPictureWindow() override {
    Form.reset();
    SetModalHook(Previous);
  }
  QString Image(const QString& Name, int W, int H, const char* Format = "PNG") {
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString path = Folder.Path(Name);
    EXPECT_TRUE(img.save(path, Format));
    return path;
  }
  QString Bytes(const QString& Name, const QByteArray& Data) {
    QFile f(Folder.Path(Name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
    return f.fileName();
  }
  QPoint At(int X, int Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  }
  void Drop(const QStringList& Paths, int X, int Y) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : Paths)
      urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPointF pos = Form->mapFromGlobal(Surface->mapToGlobal(At(X, Y)));
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &drop);
  }
  TdCustomFrame* Box(int I) const { return dynamic_cast<TdCustomFrame*>(Page->GetObj(I)); }
};

} // namespace

TEST_F(TPictureWindow, ThePictureToolMakesAPictureBoxWithOneUndoStep) {
  ASSERT_NE(Page, nullptr);
  Files = {Image("tool.png", 60, 30)};
  QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnImage")), Qt::LeftButton);
  ASSERT_NE(Surface->InsertDControl(), nullptr);
  QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, At(100, 120));
  QMouseEvent move(QEvent::MouseMove, QPointF(At(200, 180)), Surface->mapToGlobal(QPointF(At(200, 180))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Surface, &move);
  QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, At(200, 180));
  ASSERT_EQ(Page->Count(), 1);
  TdCustomFrame* box = Box(0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetPicture()->Width(), 60);
  EXPECT_TRUE(box->GetTransparent());
  EXPECT_EQ(Surface->Store->EntryCount(), 1);
  EXPECT_TRUE(Surface->Store->GetEntry(0)->RedoData->Script.startsWith(QStringLiteral("Create.")));
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir")),
            QDir::toNativeSeparators(Folder.Folder()).remove(QRegularExpression(QStringLiteral("[/\\\\]$"))));

  // The same command in its remove state takes the picture away, as one undo step.
  SurfaceMainLink().SetActionImageIndex(QStringLiteral("ActInsert_insImage"), 164);
  Form->ActInsert_insImageExecute();
  EXPECT_TRUE(box->GetPicture()->Empty());
  EXPECT_EQ(Surface->Store->EntryCount(), 2);
  EXPECT_EQ(SurfaceMainLink().GetActionImageIndex(QStringLiteral("ActInsert_insImage")), 111);
}

TEST_F(TPictureWindow, ACancelledOrBadPictureTakesTheNewBoxAwayAgain) {
  const QString damaged = Bytes("bad.png", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(30, 'x'));
  for (const QString& answer : {QString(), damaged}) {
    TScriptedBoxes boxes;
    if (!answer.isEmpty()) Files = {answer};
    QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnImage")), Qt::LeftButton);
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, At(100, 120));
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, At(180, 160));
    EXPECT_EQ(Page->Count(), 0);
    EXPECT_EQ(Surface->Store->EntryCount(), 0);
    EXPECT_EQ(boxes.Calls.size(), answer.isEmpty() ? 0u : 1u);
  }
}

TEST_F(TPictureWindow, DroppedPicturesBecomeBoxesUntilOneFails) {
  TScriptedBoxes boxes;
  const QString png = Image("a.png", 40, 20);
  const QString jpg = Image("b.JPG", 30, 30, "JPEG");
  const QString bmp = Image("c.bmp", 10, 50, "BMP");
  const QString damaged = Bytes("d.png", "\x89PNG\r\n\x1a\nbroken");
  const QString ignored = Bytes("e.zzz", "whatever");
  Drop({png, ignored, jpg, damaged, bmp}, 150, 90);
  ASSERT_EQ(Page->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Box(i)->GetBoundsRect().TopLeft(), TPoint(150, 90));
    EXPECT_FALSE(Box(i)->GetPicture()->Empty());
    EXPECT_FALSE(Box(i)->Frame->GetVisible());
  }
  EXPECT_EQ(Surface->Store->EntryCount(), 2);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("그림열기에러"));
  // Recording and loading are back after the failure.
  EXPECT_FALSE(Surface->Store->StopStore);
  EXPECT_FALSE(Surface->Store->IsLoadSave);
  // The undo command takes the last box away.
  Form->ActListUpdate();
  Form->Action(QStringLiteral("ActEdit_Undo"))->trigger();
  EXPECT_EQ(Page->Count(), 1);
}

TEST_F(TPictureWindow, ADroppedTextFileBecomesATextBoxOnYes) {
  const QString utf8 = Bytes("u.TXT", QStringLiteral("홍길동\n서울").toUtf8());
  const QString cp949 = Bytes("k.txt", QByteArray("\xC8\xAB\xB1\xE6\xB5\xBF"));
  TScriptedBoxes boxes;
  boxes.Answers = {IDYES, IDCANCEL, IDYES};
  Drop({utf8, cp949, cp949}, 50, 60);
  ASSERT_EQ(Page->Count(), 2);
  EXPECT_EQ(Box(0)->FirstTextCell()->GetText(), QStringLiteral("홍길동\n서울"));
  EXPECT_EQ(Box(1)->FirstTextCell()->GetText(), QStringLiteral("홍길동"));
  EXPECT_EQ(Box(0)->GetBoundsRect().TopLeft(), TPoint(50, 60));
  EXPECT_EQ(boxes.Calls.size(), 3u);
  EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("텍스트 파일 처리"));
  EXPECT_EQ(Surface->Store->EntryCount(), 2);
}

TEST_F(TPictureWindow, SelectedTableCellsTakeAndLoseThePicture) {
  Surface->Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 100, 100, 200, 160, 2, 2, tpqCenter, tlCenter);
  Surface->Store->StopStore = false;
  Surface->UnselectAll();
  g->SetSelected(true);
  g->SelectedCells.Add(g->GetCell(0, 0));
  g->SelectedCells.Add(g->GetCell(1, 1));
  Files = {Image("cell.png", 16, 8)};
  Form->ActInsert_insImageExecute();
  EXPECT_TRUE(g->GetCell(0, 0)->HasPicture());
  EXPECT_TRUE(g->GetCell(1, 1)->HasPicture());
  EXPECT_FALSE(g->GetCell(0, 1)->HasPicture());
  EXPECT_EQ(g->GetCell(1, 1)->CellType, pgctImage);
  EXPECT_EQ(SurfaceMainLink().GetActionImageIndex(QStringLiteral("ActInsert_insImage")), 164);
  Form->ActInsert_insImageExecute();
  EXPECT_FALSE(g->GetCell(0, 0)->HasPicture());
  EXPECT_FALSE(g->GetCell(1, 1)->HasPicture());
}
