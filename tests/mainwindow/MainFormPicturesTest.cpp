// Pictures through the main window: the picture tool and its file dialog, loading into and
// removing from a selected box, and files dropped on the window (pictures, text, damaged files).
#include "CommandWindow.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "WindowShows.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/ObjectKinds.h"
#include "document/Store.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/text/TextEffects.h"
#include "mainwindow/MainForm.h"
#include "platform/Scanner.h"
#include "shapes/BoxShapes.h"
#include "surface/PictureLoading.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace {

// Drives a real main window, shown over a temporary program folder, and answers its file dialogs
// from a queue of paths. A test puts paths in the queue or hands them to the drop helper, then
// triggers a tool, command or drop. It reads the outcome from the page's objects, the document's
// undo store and the scripted message boxes. Setting and dialog hook must be in place before the
// window is built, and the window must be gone before the hook is given back.
struct TPictureWindow : ::testing::Test {
  // Declared before the window, so it is destroyed after it: the folder outlives everything that
  // may still read or write files in it.
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  // Borrowed from the window, as is Page below. Both pointers are dead once Form is reset in the
  // destructor.
  TPqReportPmm* Surface = nullptr;
  // What the window's buttons and commands show.
  TWindowShows SurfaceMainLink() const { return {*Form}; }
  TPqPage* Page = nullptr;
  // Paths for the coming file dialogs, front first. An accepted dialog uses up one path; a dialog
  // that finds the queue empty is cancelled, which is how a test plays a user who backs out.
  std::deque<QString> Files;
  TModalHook Previous;
  TPictureWindow() {
    // The static initialiser runs once per process, however many tests build this fixture, so the
    // classes are not registered again for the next window.
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    // Written before the window is constructed, so that it is already there for anything read at
    // start-up. The tests below count undo entries and depend on recording being on.
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                  QStringLiteral("True"));
    // Stands in for the user in modal dialogs. Anything but a file dialog is cancelled, so an
    // unexpected dialog ends its command instead of waiting for input. The lambda holds this, so
    // it must not stay installed after the fixture is gone.
    Previous = SetModalHook([this](QDialog& d) {
      auto* files = qobject_cast<QFileDialog*>(&d);
      if (!files || Files.empty()) return int(mrCancel);
      files->selectFile(Files.front());
      Files.pop_front();
      return int(mrOk);
    });
    Form = std::make_unique<TMainForm>();
    Form->show();
    // Lets the pending show and layout events run first, since the tests map mouse and drop
    // positions through the surface's place in the window.
    QApplication::processEvents();
    Surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    Page = Surface->Document().GetSelectedPage();
  }
  ~TPictureWindow() override {
    // The window closes while the hook is still installed, so a dialog opened on the way out would
    // be answered too. Only then does the earlier hook return.
    Form.reset();
    SetModalHook(Previous);
  }
  // Writes a plain blue picture and returns its full path. The format is passed apart from the
  // name, so a name such as b.JPG can carry an upper-case ending and still be a real JPEG.
  QString Image(const QString& Name, int W, int H, const char* Format = "PNG") {
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString path = Folder.Path(Name);
    EXPECT_TRUE(img.save(path, Format));
    return path;
  }
  // Writes the bytes unchanged, for damaged, empty and text files. The file is closed when f goes
  // out of scope on return, so the window reads complete content.
  QString Bytes(const QString& Name, const QByteArray& Data) {
    QFile f(Folder.Path(Name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
    return f.fileName();
  }
  // Turns a position on the page into a pixel of the surface widget. Mouse and drop events need
  // the pixel, while the boxes report their bounds in page units.
  QPoint At(int X, int Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  }
  // Plays a file drag from outside: enter, then drop, both sent to the window and not to the
  // surface. The point therefore goes from surface to screen to window coordinates. The events
  // keep a pointer to data, which has to live until the second one is handled.
  void Drop(const QStringList& Paths, int X, int Y) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : Paths)
      urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPointF pos = Form->mapFromGlobal(Surface->mapToGlobal(At(X, Y)));
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &enter);
    // A failed ASSERT here leaves Drop alone and the calling test runs on, so its own checks
    // afterwards will fail as well.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &drop);
  }
  // Null when the object at that index is not a frame.
  TdCustomFrame* Box(int I) const { return dynamic_cast<TdCustomFrame*>(Page->GetObj(I)); }
};

} // namespace

// Follows the whole mouse path: press the tool button, drag out a rectangle, and let the queued
// path answer the picture dialog. Making the box and loading its picture must end up as a single
// entry.
TEST_F(TPictureWindow, ThePictureToolMakesAPictureBoxWithOneUndoStep) {
  ASSERT_NE(Page, nullptr);
  Files = {Image("tool.png", 60, 30)};
  QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnImage")), Qt::LeftButton);
  // The click must have armed the tool, otherwise the drag below would not create anything.
  ASSERT_NE(Surface->InsertDControl(), nullptr);
  QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, At(100, 120));
  // Built by hand because QTest::mouseMove cannot say that a button is held, and a drag needs the
  // left button down while moving.
  QMouseEvent move(QEvent::MouseMove, QPointF(At(200, 180)), Surface->mapToGlobal(QPointF(At(200, 180))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Surface, &move);
  QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, At(200, 180));
  ASSERT_EQ(Page->Count(), 1);
  TdCustomFrame* box = Box(0);
  ASSERT_NE(box, nullptr);
  // The file is 60 x 30, so this width shows that the chosen picture was really loaded.
  EXPECT_EQ(box->GetPicture()->Width(), 60);
  EXPECT_TRUE(box->GetTransparent());
  EXPECT_EQ(Surface->Document().Store->EntryCount(), 1);
  // The single entry starts with the creation, so redoing it can bring back a box that undo has
  // taken away.
  EXPECT_TRUE(Surface->Document().Store->GetEntry(0)->RedoData->Script.startsWith(QStringLiteral("Create.")));
  // The chosen picture's folder is remembered in the settings without a trailing separator, hence
  // the pattern that strips one from the expected path.
  EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageDir")),
            QDir::toNativeSeparators(Folder.Folder()).remove(QRegularExpression(QStringLiteral("[/\\\\]$"))));

  // The same command in its remove state takes the picture away, as one undo step.
  Form->SetCommandImage(TCommand::ActInsert_insImage, 164);
  // The image index shown on the command decides what it does: 111 puts a picture in, 164 takes it
  // out. No path is queued, as removing asks for no file.
  Form->ActInsert_insImageExecute();
  EXPECT_TRUE(box->GetPicture()->Empty());
  EXPECT_EQ(Surface->Document().Store->EntryCount(), 2);
  // After the removal the command has switched itself back to its insert state.
  EXPECT_EQ(SurfaceMainLink().GetActionImageIndex(TCommand::ActInsert_insImage), 111);
}

// Three ways to end up without a picture: a cancelled dialog, a damaged file and a FIFO. In each
// the box just drawn must vanish with no undo entry left behind.
TEST_F(TPictureWindow, ACancelledOrBadPictureTakesTheNewBoxAwayAgain) {
  // A correct PNG signature followed by junk, so the file looks like a picture by name and first
  // bytes and fails only when it is decoded.
  const QString damaged = Bytes("bad.png", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(30, 'x'));
  // A FIFO under a picture's name would block the window for good in its open.
  const QString fifo = Folder.Path(QStringLiteral("x.png"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  std::atomic<bool> done{false};
  // Wakes a reader stuck on the FIFO so that a fault fails the test instead of hanging it.
  std::thread watchdog([&] {
    // 1200 waits of 100 ms give the test two minutes. It ends early as soon as done is set.
    for (int i = 0; i < 1200 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A non-blocking open for writing succeeds only while a reader has the FIFO open. Closing it
    // again gives that reader end of file. It repeats because the reader may open the FIFO more
    // than once.
    while (!done) {
      const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // The empty string stands for cancelling: it leaves the queue empty, and the fixture's hook then
  // cancels the dialog.
  for (const QString& answer : {QString(), damaged, fifo}) {
    SCOPED_TRACE(answer.toStdString());
    TScriptedBoxes boxes;
    if (!answer.isEmpty()) Files = {answer};
    QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnImage")), Qt::LeftButton);
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, At(100, 120));
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, At(180, 160));
    EXPECT_EQ(Page->Count(), 0);
    EXPECT_EQ(Surface->Document().Store->EntryCount(), 0);
    // Nothing was changed, so nothing asks to be saved.
    EXPECT_FALSE(Surface->Document().Store->GetModified());
    // Cancelling is silent, while an unreadable file brings exactly one message.
    ASSERT_EQ(boxes.Calls.size(), answer.isEmpty() ? 0u : 1u);
    // The message names the file it could not read.
    if (!answer.isEmpty()) {
      EXPECT_TRUE(boxes.Calls[0].Text.contains(answer)) << boxes.Calls[0].Text.toStdString();
    }
  }
  // Set before the join, because the watchdog's second loop ends on this flag alone.
  done = true;
  watchdog.join();
}

// Six files go in: three good pictures, two unreadable ones and one with an unknown ending. Three
// boxes and one message must come out.
TEST_F(TPictureWindow, DroppedPicturesAllBecomeBoxesAndTheBadOnesAreNamedOnce) {
  TScriptedBoxes boxes;
  const QString png = Image("a.png", 40, 20);
  const QString jpg = Image("b.JPG", 30, 30, "JPEG");
  const QString bmp = Image("c.bmp", 10, 50, "BMP");
  const QString damaged = Bytes("d.png", "\x89PNG\r\n\x1a\nbroken");
  const QString empty = Bytes("f.jpg", "");
  const QString ignored = Bytes("e.zzz", "whatever");
  Drop({png, ignored, damaged, jpg, empty, bmp}, 150, 90);
  ASSERT_EQ(Page->Count(), 3) << "the pictures after a bad one are placed too";
  for (int i = 0; i < 3; ++i) {
    // The boxes are stacked on the drop point; later ones are not shifted aside.
    EXPECT_EQ(Box(i)->GetBoundsRect().TopLeft(), TPoint(150, 90));
    EXPECT_FALSE(Box(i)->GetPicture()->Empty());
    EXPECT_FALSE(Box(i)->Frame->GetVisible());
  }
  // Boxes follow the order of the dropped list with the failures left out: a.png, b.JPG, c.bmp.
  // Index 2 is therefore the bitmap, 10 x 50.
  EXPECT_EQ(Box(2)->GetPicture()->Height(), 50);
  // One entry per placed box, yet the single undo further down must take back all three together.
  EXPECT_EQ(Surface->Document().Store->EntryCount(), 3);
  ASSERT_EQ(boxes.Calls.size(), 1u) << "one message for the whole drop";
  EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("그림열기에러"));
  EXPECT_TRUE(boxes.Calls[0].Text.contains(QStringLiteral("d.png")));
  EXPECT_TRUE(boxes.Calls[0].Text.contains(QStringLiteral("f.jpg")));
  EXPECT_FALSE(boxes.Calls[0].Text.contains(QStringLiteral("a.png")));
  // Recording and loading are back after the failure.
  EXPECT_FALSE(Surface->Document().Store->StopStore);
  EXPECT_FALSE(Surface->Document().Store->IsLoadSave);
  // The undo command takes the whole drop away.
  Form->ActListUpdate();
  // Relies on the refresh just before it, because a disabled QAction ignores trigger().
  Form->Action(TCommand::ActEdit_Undo)->trigger();
  EXPECT_EQ(Page->Count(), 0);
}

// Runs the same damaged drop under language tags 0 and 1 and compares both the message's opening
// sentence and its caption.
TEST_F(TPictureWindow, ThePictureErrorSpeaksTheWindowsLanguage) {
  const QString damaged = Bytes("bad.png", "\x89PNG\r\n\x1a\nbroken");
  const struct {
    int Tag;
    QString Text, Caption;
  } cases[] = {{0, QStringLiteral("그림을 불러들일 수 없습니다"), QStringLiteral("그림열기에러")},
               {1, QStringLiteral("The picture cannot be loaded."), QStringLiteral("Picture Error")}};
  for (const auto& c : cases) {
    TScriptedBoxes boxes;
    {
      // The language covers the drop alone. The message is captured while it holds and compared
      // after the scope has ended.
      TLanguage language(c.Tag);
      Drop({damaged}, 150, 90);
    }
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_TRUE(boxes.Calls[0].Text.startsWith(c.Text)) << boxes.Calls[0].Text.toStdString();
    EXPECT_TRUE(boxes.Calls[0].Text.contains(QStringLiteral("bad.png")));
    EXPECT_EQ(boxes.Calls[0].Caption, c.Caption);
  }
}

// A dropped picture beyond the pixels a picture may have is named with why, in the window's
// language; a damaged one beside it only by its name.
TEST_F(TPictureWindow, ADroppedPictureOverTheBoundSaysWhy) {
  // Builds the start of a PNG header: width and height as four bytes each, highest first. 30000 is
  // 0x7530, so each number becomes 00 00 75 30.
  QByteArray header;
  for (quint32 v : {30000u, 30000u})
    for (int shift = 24; shift >= 0; shift -= 8)
      header += char((v >> shift) & 0xFF);
  // The length is given because the literal contains zero bytes, at which a plain conversion would
  // stop. With the eight bytes above this makes the 13 bytes of an IHDR chunk.
  header += QByteArray("\x08\x06\x00\x00\x00", 5);
  // Wraps data as a PNG chunk: length, four-letter type, data, checksum. The checksums have to be
  // right, or the file would count as damaged and its size would never be the reason given.
  const auto chunk = [](const char* Type, const QByteArray& Data) {
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
      out += char((Data.size() >> shift) & 0xFF);
    const QByteArray body = QByteArray(Type, 4) + Data;
    // PNG takes the checksum over type and data but not over the length, which is why the two are
    // joined in body first.
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    out += body;
    for (int shift = 24; shift >= 0; shift -= 8)
      out += char((crc >> shift) & 0xFF);
    return out;
  };
  // qCompress puts a four-byte length in front of the zlib stream; mid(4) drops it, as PNG expects
  // the bare stream. The data holds 1024 bytes, far too few for 30,000 x 30,000 pixels, so the
  // file stays tiny and its size shows in the header alone.
  const QString huge =
      Bytes("huge.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
                            chunk("IDAT", qCompress(QByteArray(1024, '\0')).mid(4)) + chunk("IEND", {}));
  const QString damaged = Bytes("bad.png", "\x89PNG\r\n\x1a\nbroken");
  for (const int tag : {0, 1}) {
    SCOPED_TRACE(tag);
    TScriptedBoxes boxes;
    {
      TLanguage language(tag);
      Drop({huge, damaged}, 150, 90);
    }
    EXPECT_EQ(Page->Count(), 0);
    ASSERT_EQ(boxes.Calls.size(), 1u);
    const QString text = boxes.Calls[0].Text;
    // 30,000 x 30,000 is 900,000,000 pixels, about 27 times the bound of 33,554,432. The message
    // must give both numbers with thousands separators.
    EXPECT_TRUE(
        text.contains(tag ? QStringLiteral("30,000 x 30,000 pixels, more than the 33,554,432 pixels")
                          : QStringLiteral("30,000 x 30,000 점으로, 이 프로그램이 읽는 33,554,432 점보다")))
        << text.toStdString();
    // The oversized file is named by its full path.
    EXPECT_TRUE(text.contains(huge)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("bad.png")));
  }
}

// Each text file brings its own question, and the answer counts for that file alone.
TEST_F(TPictureWindow, ADroppedTextFileBecomesATextBoxOnYes) {
  const QString utf8 = Bytes("u.TXT", QStringLiteral("홍길동\n서울").toUtf8());
  // The same name in the Korean code page CP949. Byte B1 cannot start a character in UTF-8, so
  // these bytes have to be told apart from the first file by their content.
  const QString cp949 = Bytes("k.txt", QByteArray("\xC8\xAB\xB1\xE6\xB5\xBF"));
  TScriptedBoxes boxes;
  // One answer per file in drop order. Cancel skips the second file but does not stop the third,
  // which gives three questions and two boxes.
  boxes.Answers = {IDYES, IDCANCEL, IDYES};
  Drop({utf8, cp949, cp949}, 50, 60);
  ASSERT_EQ(Page->Count(), 2);
  EXPECT_EQ(Box(0)->FirstTextCell()->GetText(), QStringLiteral("홍길동\n서울"));
  // Comes from the third file, since the second one was cancelled.
  EXPECT_EQ(Box(1)->FirstTextCell()->GetText(), QStringLiteral("홍길동"));
  EXPECT_EQ(Box(0)->GetBoundsRect().TopLeft(), TPoint(50, 60));
  EXPECT_EQ(boxes.Calls.size(), 3u);
  EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("텍스트 파일 처리"));
  EXPECT_EQ(Surface->Document().Store->EntryCount(), 2);
}

// With cells selected, the command works on those cells and not on the grid as a whole.
TEST_F(TPictureWindow, SelectedTableCellsTakeAndLoseThePicture) {
  // With StopStore set, building the grid leaves no undo entry.
  Surface->Document().Store->StopStore = true;
  TDrawGrid* g = TDrawGrid::CreateDrawGrid(Page, 100, 100, 200, 160, 2, 2, tpqCenter, tlCenter);
  Surface->Document().Store->StopStore = false;
  Surface->UnselectAll();
  g->SetSelected(true);
  g->SelectedCells.Add(g->GetCell(0, 0));
  // Two cells on the diagonal are chosen, so that an untouched neighbour, cell (0, 1), can show
  // the picture did not spread.
  g->SelectedCells.Add(g->GetCell(1, 1));
  Files = {Image("cell.png", 16, 8)};
  Form->ActInsert_insImageExecute();
  EXPECT_TRUE(g->GetCell(0, 0)->HasPicture());
  EXPECT_TRUE(g->GetCell(1, 1)->HasPicture());
  EXPECT_FALSE(g->GetCell(0, 1)->HasPicture());
  EXPECT_EQ(g->GetCell(1, 1)->CellType, pgctImage);
  // Putting the picture in has switched the command to its remove state. The next call therefore
  // takes the picture out of both cells without a file.
  EXPECT_EQ(SurfaceMainLink().GetActionImageIndex(TCommand::ActInsert_insImage), 164);
  Form->ActInsert_insImageExecute();
  EXPECT_FALSE(g->GetCell(0, 0)->HasPicture());
  EXPECT_FALSE(g->GetCell(1, 1)->HasPicture());
}

// A picture put into several boxes at once is one undo step that takes it out of every box.
TEST_F(TPictureWindow, APictureIntoSeveralBoxesIsOneUndoStep) {
  std::vector<TdCustomFrame*> boxes;
  Surface->UnselectAll();
  for (int x : {40, 200, 360}) {
    boxes.push_back(AddTextBox(*Surface, x, 40, 100, 40));
    boxes.back()->SetSelected(true);
  }
  TPqStore& store = *Surface->Document().Store;
  // The store's position after the boxes were added. A single Undo must lead back exactly here,
  // with the boxes still on the page.
  const int pointer = store.GetPointer();
  Files = {Image("three.png", 16, 8)};
  Form->ActInsert_insImageExecute();
  for (TdCustomFrame* b : boxes)
    EXPECT_FALSE(b->GetPicture()->Empty());
  ASSERT_TRUE(store.Undo());
  EXPECT_EQ(store.GetPointer(), pointer);
  for (TdCustomFrame* b : boxes)
    EXPECT_TRUE(b->GetPicture()->Empty());
}

TEST_F(TPictureWindow, ABoxWithTextCarriesItsPictureAsTheTextsTexture) {
  // A new picture box that already has text takes the picture as the texture of its art text.
  TScriptedBoxes boxes;
  // Yes to the text question gives a box that already holds words.
  boxes.Answers = {IDYES};
  Drop({Bytes("t.txt", "TEXT")}, 40, 40);
  ASSERT_EQ(Page->Count(), 1);
  TdCustomFrame* box = Box(0);
  const QString png = Image("texture.png", 20, 10);
  Surface->UnselectAll();
  box->SetSelected(true);
  // With the picture tool down, the command treats the selected box as one just made by that tool.
  Form->SetButtonDown(TCommand::btnImage, true);
  Files = {png};
  Form->ActInsert_insImageExecute();
  Form->SetButtonDown(TCommand::btnNone, true);
  TAATexture& texture = box->Art->Effect().FontEffect().Texture();
  EXPECT_TRUE(texture.HasPicture());
  EXPECT_TRUE(box->Art->GetVisible());
  EXPECT_EQ(box->Art->Effect().FontEffect().Shadow().GetAlpha(), 100);
  EXPECT_TRUE(box->GetPicture()->Empty()) << "the box's own picture stays empty";

  // With the format commands on the text, an existing box also takes a texture, in one entry of
  // the text group.
  box->GetPicture()->LoadFromFile(Image("own.png", 8, 8));
  // Emptied so that the check below can only be met by the new insert. The box's own picture is 8
  // wide and the texture file 20, so a picture put in the wrong place would show in the width.
  texture.SetPicture(TPicture());
  // Image 225 on this command means that the format commands work on the text, 161 that they work
  // on the shape.
  Form->SetCommandImage(TCommand::btnShapeText, 225);
  Form->SetCommandImage(TCommand::ActInsert_insImage, 111);
  const int entries = Surface->Document().Store->EntryCount();
  Files = {png};
  Form->ActInsert_insImageExecute();
  EXPECT_TRUE(texture.HasPicture());
  EXPECT_TRUE(texture.GetAEnabled());
  EXPECT_EQ(box->GetPicture()->Width(), 8) << "the box's own picture is left";
  ASSERT_EQ(Surface->Document().Store->EntryCount(), entries + 1);

  // The remove state takes the texture and hides the art text, and leaves the box's picture.
  Form->SetCommandImage(TCommand::ActInsert_insImage, 164);
  Form->ActInsert_insImageExecute();
  EXPECT_FALSE(texture.HasPicture());
  EXPECT_FALSE(box->Art->GetVisible());
  EXPECT_EQ(box->GetPicture()->Width(), 8);
  Form->SetCommandImage(TCommand::btnShapeText, 161);
}

// The remove state takes the picture from where the insert state put it, whether or not the box
// has words and whichever part the commands work on; one undo gives the box back as it was with
// the picture, one redo takes it again.
TEST_F(TPictureWindow, RemovingAPictureTakesWhatPuttingItPutAndUndoesAsOneStep) {
  struct TCase {
    const char* Name;
    bool Words, OnText;
  };
  const TCase cases[] = {
      {"words, on the shape", true, false},
      {"words, on the text", true, true},
      {"no words, on the shape", false, false},
      {"no words, on the text", false, true},
  };
  // Saves the whole document to memory, so comparing two results covers everything that is saved
  // about the box and not just its picture.
  auto saved = [this] {
    TMemoryStream s;
    Surface->Document().SaveToStream(s);
    return s.Bytes();
  };
  // Goes through the action as a user would: refresh the enabled states, then trigger. The ASSERT
  // returns from this lambda only; the case that called it carries on.
  auto command = [this](TCommand C) {
    Form->ActListUpdate();
    ASSERT_TRUE(Form->Action(C)->isEnabled());
    Form->Action(C)->trigger();
  };
  int x = 20;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdCustomFrame* box = AddTextBox(*Surface, x, 40, 100, 40);
    // Boxes are 100 wide and start 120 apart, at 20, 140, 260 and 380, so those left from earlier
    // cases do not overlap the new one.
    x += 120;
    if (!c.Words) {
      // Clearing the words must not add an undo step of its own between making the box and
      // inserting the picture.
      Surface->Document().Store->StopStore = true;
      box->FirstTextCell()->SetText(QString());
      Surface->Document().Store->StopStore = false;
    }
    Surface->UnselectAll();
    box->SetSelected(true);
    Form->SetCommandImage(TCommand::btnShapeText, c.OnText ? 225 : 161);
    Form->SetCommandImage(TCommand::ActInsert_insImage, 111);
    TAATexture& texture = box->Art->Effect().FontEffect().Texture();
    // Looks in both places, because words and the chosen part decide whether the picture lands in
    // the box or in the text's texture.
    auto holdsPicture = [&] { return !box->GetPicture()->Empty() || texture.HasPicture(); };
    Files = {Image("put.png", 16, 8)};
    Form->ActInsert_insImageExecute();
    ASSERT_TRUE(holdsPicture());
    ASSERT_EQ(SurfaceMainLink().GetActionImageIndex(TCommand::ActInsert_insImage), 164);
    const QByteArray with = saved();

    // The same call as above now removes, since the insert has left the command in its remove
    // state.
    Form->ActInsert_insImageExecute();
    EXPECT_FALSE(holdsPicture()) << "own picture " << !box->GetPicture()->Empty();
    EXPECT_EQ(SurfaceMainLink().GetActionImageIndex(TCommand::ActInsert_insImage), 111);
    const QByteArray without = saved();

    command(TCommand::ActEdit_Undo);
    EXPECT_TRUE(holdsPicture());
    // Compared inside EXPECT_TRUE, a mismatch prints this sentence instead of the bytes of two
    // whole documents.
    EXPECT_TRUE(saved() == with) << "undo gives the box back as it was with the picture";
    command(TCommand::ActEdit_Redo);
    EXPECT_FALSE(holdsPicture());
    EXPECT_TRUE(saved() == without) << "redo takes the picture again";
  }
  Form->SetCommandImage(TCommand::btnShapeText, 161);
}

TEST_F(TPictureWindow, ATextFileAnsweredNoBecomesLinkedMergeData) {
  ASSERT_NE(Form->FInspector, nullptr);
  TScriptedBoxes boxes;
  // The text question, then the data window's own load question.
  boxes.Answers = {IDNO, IDYES};
  // Three lines with one tab each give rows 0 to 2 and columns 0 to 1. Row 0 holds the headings,
  // so the first name stands at row 1, column 0.
  Drop({Bytes("names.txt", QStringLiteral("이름\t주소\n홍길동\t서울\n김철수\t부산\n").toUtf8())}, 30, 30);
  const TSheet* sheet = Form->FInspector->cxSpreadBook->ActiveSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->LastRow(), 2);
  EXPECT_EQ(sheet->LastCol(), 1);
  EXPECT_EQ(Form->FInspector->cxSpreadBook->Book().DisplayText(*sheet, 1, 0), QStringLiteral("홍길동"));
  EXPECT_FALSE(Surface->Document().SelCol.empty()) << "the pasted columns are linked";
  EXPECT_EQ(Form->pgSelect->currentIndex(), 0);
  EXPECT_FALSE(Form->IsChangeStart);
}

TEST_F(TPictureWindow, DroppedWorkbooksGoToTheDataWindow) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "Debian's python3 is missing";
  const QString book = Folder.Path(QStringLiteral("list.xlsx"));
  // After -c, Python numbers the extra arguments from sys.argv[1], which is the path to save to.
  RunTool(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import openpyxl,sys\nwb=openpyxl.Workbook();ws=wb.active\n"
                          "ws.append(['name','city']);ws.append(['Kim','Seoul']);wb.save(sys.argv[1])"),
           book});
  // Without openpyxl the script stops at its import, so the missing file is the sign to skip.
  if (!QFile::exists(book)) GTEST_SKIP() << "python3-openpyxl is missing";
  ASSERT_NE(Form->FInspector, nullptr);
  {
    // The block ends this message script before the second one is set up further down.
    TScriptedBoxes boxes;
    boxes.Answers = {IDYES};
    Drop({book}, 30, 30);
    ASSERT_EQ(boxes.Calls.size(), 1u) << "only the data window's load question";
    // The folder is kept in two places, the window's job and the surface's merge source, and both
    // have to follow the loaded workbook.
    EXPECT_EQ(Form->Job.Source().PictureFolder, QFileInfo(book).absolutePath());
    // Pictures named by the data are drawn from the folder the document's merge holds.
    EXPECT_EQ(Form->drReport()->MergeSource().PictureFolder, QFileInfo(book).absolutePath());
    const TSheet* sheet = Form->FInspector->cxSpreadBook->ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Form->FInspector->cxSpreadBook->Book().DisplayText(*sheet, 1, 1), QStringLiteral("Seoul"));
  }
  // With the labels linked, another workbook is only loaded when the user agrees: No changes
  // nothing.
  ASSERT_TRUE(Form->FInspector->LinkPaperNDB());
  // The second workbook has the same file name in another folder, so the remembered folder tells
  // which of the two was taken.
  QDir().mkpath(Folder.Path(QStringLiteral("other")));
  const QString other = Folder.Path(QStringLiteral("other/list.xlsx"));
  // Another content, so that loading it would show: the workbook's saved bytes carry the time of
  // saving and cannot be compared across a second.
  RunTool(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import openpyxl,sys\nwb=openpyxl.Workbook();ws=wb.active\n"
                          "ws.append(['name','city']);ws.append(['Lee','Busan']);wb.save(sys.argv[1])"),
           other});
  ASSERT_TRUE(QFile::exists(other));
  TScriptedBoxes boxes;
  boxes.Answers = {IDNO};
  Drop({other}, 30, 30);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("용지와 자료가 연결됨"));
  EXPECT_EQ(Form->Job.Source().PictureFolder, QFileInfo(book).absolutePath());
  const TSheet* sheet = Form->FInspector->cxSpreadBook->ActiveSheet();
  ASSERT_NE(sheet, nullptr);
  // Still the first workbook's city; the refused one has Busan in this cell.
  EXPECT_EQ(Form->FInspector->cxSpreadBook->Book().DisplayText(*sheet, 1, 1), QStringLiteral("Seoul"));
}

// Checks the refusal without a selection first, then a scan that replaces a 10 x 10 picture, then
// its undo.
TEST_F(TPictureWindow, TheScannerFillsTheSelectedBoxWithinOneLabel) {
  ConfigureTestScanner("mode Color\ntest-picture \"Color pattern\"\nresolution 300\n");
  if (!TScanner::Sources().contains(QStringLiteral("test:0")))
    GTEST_SKIP() << "SANE's test backend is missing";
  TScriptedBoxes boxes;
  EXPECT_FALSE(Form->Action(TCommand::ActIns_Twain)->isEnabled()) << "nothing to scan into";
  // Calling the handler directly passes by the disabled action and reaches the handler's own check
  // for a selection.
  Form->ActIns_TwainExecute();
  ASSERT_EQ(boxes.Calls.size(), 1u) << "nothing selected";
  EXPECT_EQ(boxes.Calls[0].Text, QStringLiteral("먼저 그림을 입력할 개체를 선택하십시오"));

  Drop({Image("p.png", 10, 10)}, 20, 20);
  ASSERT_EQ(Page->Count(), 1);
  TdCustomFrame* box = Box(0);
  {
    // An outlined box: the scan hides the outline, and the undo shows it again.
    TEditScope quiet(Surface->Document(), TEditMode::Quiet);
    box->Frame->SetVisible(true);
  }
  box->SetSelected(true);
  Surface->UpdatePopupMenu(1);
  const int steps = Surface->Document().Store->GetPointer();
  // Takes the place of the fixture's hook, because the scanner is chosen in an input dialog and
  // not in a file dialog. The fixture's destructor puts back the hook from before the test, so
  // nothing is restored here.
  SetModalHook([](QDialog& D) {
    auto* choose = qobject_cast<QInputDialog*>(&D);
    if (!choose) return int(mrCancel);
    EXPECT_TRUE(choose->comboBoxItems().contains(QStringLiteral("test:0")));
    choose->setTextValue(QStringLiteral("test:0"));
    return int(mrOk);
  });
  Form->Action(TCommand::ActIns_Twain)->trigger();
  ASSERT_FALSE(box->GetPicture()->Empty());
  const QSize label = Form->LabelPixelSize();
  // The limit is checked only when the window reports a label size.
  if (!label.isEmpty()) {
    EXPECT_LE(box->GetPicture()->Width(), label.width()) << "a wide scan is shrunk to one label";
    EXPECT_LE(box->GetPicture()->Height(), label.height());
  }
  EXPECT_FALSE(box->Frame->GetVisible());
  // Enabled by hand, as a disabled action would ignore the trigger.
  Form->Action(TCommand::ActEdit_Undo)->setEnabled(true);
  Form->Action(TCommand::ActEdit_Undo)->trigger();
  EXPECT_EQ(box->GetPicture()->Width(), 10) << "one undo step brings the old picture back";
  EXPECT_TRUE(box->Frame->GetVisible());
  // Picture and outline came back together, and the store is where it stood before the scan, so
  // both belonged to one step.
  EXPECT_EQ(Surface->Document().Store->GetPointer(), steps);
}

// Goes through three states of the editor library in the program folder: absent, present without
// the needed function, and working.
TEST_F(TPictureWindow, TheExternalEditorGetsSourceBmpAndItsDestBmpComesBack) {
  const QString modules = QCoreApplication::applicationDirPath() + QStringLiteral("/test-modules/");
  const QString fake = modules + QStringLiteral("libtw_fake_editor.so");
  const QString bare = modules + QStringLiteral("libtw_bare_editor.so");
  ASSERT_TRUE(QFile::exists(fake));
  Drop({Image("e.png", 12, 6)}, 20, 20);
  ASSERT_EQ(Page->Count(), 1);
  TdCustomFrame* box = Box(0);
  // One red corner on blue makes the picture lopsided, so that turning it over can be seen.
  QImage marked(12, 6, QImage::Format_RGB32);
  marked.fill(Qt::blue);
  marked.setPixel(0, 0, qRgb(255, 0, 0));
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(marked);
  // The picture takes over the bitmap; the local pointer is empty after the move.
  box->GetPicture()->SetGraphic(std::move(bitmap));
  box->SetSelected(true);

  TScriptedBoxes boxes;
  // The command is offered once the box has a picture, and runs from the menu.
  QAction* edit = Form->Action(TCommand::ActEditImage);
  Form->SetCommandEnabled(TCommand::ActEditImage, true);
  ASSERT_TRUE(edit->isEnabled());
  edit->trigger();
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Text, QStringLiteral("EImg.dll 파일을 찾을 수 없습니다"));
  ASSERT_TRUE(QFile::copy(bare, Folder.Path(QStringLiteral("libEImg.so"))));
  Form->ActEditImageExecute();
  ASSERT_EQ(boxes.Calls.size(), 2u);
  EXPECT_EQ(boxes.Calls[1].Text, QStringLiteral("EImg.dll 파일이 주소를 얻는 데 실패하였습니다"));
  EXPECT_EQ(box->GetPicture()->Graphic()->ToImage().pixel(0, 0), qRgb(255, 0, 0))
      << "the picture is unchanged";

  // QFile::copy does not overwrite, so the bare library has to go before the working one can take
  // its name.
  QFile::remove(Folder.Path(QStringLiteral("libEImg.so")));
  ASSERT_TRUE(QFile::copy(fake, Folder.Path(QStringLiteral("libEImg.so"))));
  const int entries = Surface->Document().Store->EntryCount();
  edit->trigger();
  EXPECT_EQ(boxes.Calls.size(), 2u);
  QFile handed(Folder.Path(QStringLiteral("handed.txt")));
  ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
  // The test library writes down the size of the bitmap it was given.
  EXPECT_EQ(handed.readAll(), QByteArray("12x6"));
  EXPECT_TRUE(QFile::exists(Folder.Path(QStringLiteral("Source.bmp"))));
  // The result file is removed once it has been read back, while Source.bmp stays.
  EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("Dest.bmp"))));
  // The editor turned it upside down: the red corner is now at the bottom.
  const QImage edited = box->GetPicture()->Graphic()->ToImage();
  // The picture is 6 high, so row 5 is the bottom one and the corner went from (0, 0) to (0, 5).
  EXPECT_EQ(edited.pixel(0, 5), qRgb(255, 0, 0));
  EXPECT_EQ(edited.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(Surface->Document().Store->EntryCount(), entries) << "editing records no undo step";

  // A box without a picture hands over an empty bitmap; the editor's refusal changes nothing.
  box->GetPicture()->Clear();
  Form->ActEditImageExecute();
  // Closed and opened again so that reading starts at the beginning of the newly written note.
  handed.close();
  ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
  EXPECT_EQ(handed.readAll(), QByteArray("0x0"));
  EXPECT_TRUE(box->GetPicture()->Empty());
}

TEST_F(TPictureWindow, TheLabelBackgroundOffersEveryPictureThePictureToolReads) {
  const QString picture = Image("paper.ppm", 16, 12, "PPM");
  QStringList offered;
  // Replaces the fixture's hook so that the dialog's filters can be noted before a file is picked.
  SetModalHook([&](QDialog& d) {
    auto* files = qobject_cast<QFileDialog*>(&d);
    if (!files) return int(mrCancel);
    offered = files->nameFilters();
    files->selectFile(picture);
    return int(mrOk);
  });
  Form->Action(TCommand::ActPage_BackImage)->trigger();
  EXPECT_EQ(offered, ImgNameFilters());
  EXPECT_TRUE(offered.join(u' ').contains(QLatin1String("*.ppm")));
  EXPECT_TRUE(offered.join(u' ').contains(QLatin1String("*.wmf")));
  // The background's place is checked only when the virtual report has a page; it must then be the
  // sole object there.
  if (Form->VirtualReport()->GetPages()->Count() > 0) {
    EXPECT_EQ(Form->VirtualReport()->GetPages()->GetPage(0)->Count(), 1)
        << "the portable map became the background";
  }
}
