/*
 * Exercises the helpers reached through PqSys for message boxes, text, files and graphics, and the
 * loading of label stock pictures. Message boxes are answered from a scripted list and recorded,
 * so captions and flags can be compared afterwards. Tests that touch files work in a temporary
 * program folder, where the label pictures are looked up in the Image subfolder. The tests share
 * no data and can run in any order.
 */
#include "LanguageScope.h"
#include "TestSupport.h"
#include "base/PqSysUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Builds the smallest header that loads as an enhanced metafile: record type 1, header size 88,
// and the signature at byte 40. The frame's right and bottom edges are 2540 hundredths of a
// millimetre, one inch each way; the remaining fields stay zero.
QByteArray MinimalEmf() {
  QByteArray b(88, '\0');
  // Metafile fields are little-endian, so the value is converted whatever the byte order of the
  // machine.
  auto put = [&](int at, int32_t v) { qToLittleEndian(v, b.data() + at); };
  put(0, 1), put(4, 88), put(32, 2540), put(36, 2540);
  std::memcpy(b.data() + 40, " EMF", 4);
  return b;
}

} // namespace

TEST(DlgUtils, CaptionsFlagsAndResults) {
  TScriptedBoxes boxes;
  // The answers are used up in call order, including by boxes whose result is ignored, so a new
  // call in the middle needs its own answer here.
  boxes.Answers = {IDOK, IDNO, IDOK, IDYES, IDCANCEL, 0, IDOK}; // every box takes one answer
  const TPqDlgUtils& d = PqSys.Dlg();
  {
    TLanguage korean(0);
    d.MsgErr(nullptr, QStringLiteral("m"));
    // The same call appears under both languages: the first caption is expected in Korean, the
    // second in English.
    EXPECT_EQ(d.MsgYesNo(nullptr, QStringLiteral("m"), QStringLiteral("확인"), QStringLiteral("Confirm"), 36),
              IDNO);
    d.MsgInfo(nullptr, QStringLiteral("m"));
  }
  {
    TLanguage english(1);
    EXPECT_EQ(d.MsgYesNo(nullptr, QStringLiteral("m"), QStringLiteral("확인"), QStringLiteral("Confirm"), 36),
              IDYES);
    EXPECT_EQ(
        d.MsgYesNoCancel(nullptr, QStringLiteral("m"), QStringLiteral("저장"), QStringLiteral("Save"), 35),
        IDCANCEL);
    EXPECT_EQ(d.MsgYesNo(nullptr, QStringLiteral("m")), 0); // a box that could not be shown
    // A single caption is used as given, even in English, and so are the flags.
    d.MsgWarning(nullptr, QStringLiteral("w"), QStringLiteral("경고"), 0x31);
  }
  struct {
    const char* caption;
    unsigned flags;
  } expected[] = {{"Error", 16}, {"확인", 36},    {"TAGWELL", 64}, {"Confirm", 36},
                  {"Save", 35},  {"TAGWELL", 36}, {"경고", 0x31}};
  // Stops the test when the counts differ, because the loop indexes both lists together.
  ASSERT_EQ(boxes.Calls.size(), std::size(expected));
  for (size_t i = 0; i < boxes.Calls.size(); ++i) {
    EXPECT_EQ(boxes.Calls[i].Caption, QString::fromUtf8(expected[i].caption)) << i;
    EXPECT_EQ(boxes.Calls[i].Flags, expected[i].flags) << i;
  }
}

TEST(StrUtils, BooleanTextAndListLookUp) {
  const TPqStrUtils& s = PqSys.Str();
  EXPECT_EQ(s.BoolToStr(true), QStringLiteral("True"));
  EXPECT_EQ(s.BoolToStr(false), QStringLiteral("False"));
  for (const char* t : {"True", "TRUE", "true", "tRuE"})
    EXPECT_TRUE(s.StrToBool(QString::fromLatin1(t))) << t;
  // The comparison ignores case but nothing else: surrounding blanks, "1" and "Yes" all count as
  // false.
  for (const char* t : {"1", "Yes", " True", "True ", "", "False", "Tru"})
    EXPECT_FALSE(s.StrToBool(QString::fromLatin1(t))) << t;

  TStringList list;
  list.SetCommaText(QStringLiteral("alpha,A4,a4,B"));
  // The first match without regard to case wins, so "a4" finds "A4" at 1 before the exact "a4" at
  // 2. Part of an entry, such as "alph", is no match.
  EXPECT_EQ(s.FindListValue(QStringLiteral("a4"), list), 1);
  EXPECT_EQ(s.FindListValue(QStringLiteral("ALPHA"), list), 0);
  EXPECT_EQ(s.FindListValue(QStringLiteral("alph"), list), -1);
  EXPECT_EQ(s.FindListValue(QStringLiteral("x"), TStringList()), -1);
}

TEST(FileUtils, ExtensionAndDelete) {
  const TPqFileUtils& f = PqSys.Files();
  // A dot in a folder name is not an extension. Both kinds of slash end the folder part, on any
  // platform.
  EXPECT_EQ(f.ExtractFileExtEx(QStringLiteral("/home/a.b/label")), QString());
  EXPECT_EQ(f.ExtractFileExtEx(QStringLiteral("C:\\docs.old\\label")), QString());
  EXPECT_EQ(f.ExtractFileExtEx(QStringLiteral("/home/주소.tgw")), QStringLiteral("tgw"));
  EXPECT_EQ(f.ExtractFileExtEx(QStringLiteral("a.tar.gz")), QStringLiteral("gz"));

  TTempProgramFolder folder(false);
  const QString name = folder.Path(QStringLiteral("ro.tgw"));
  TMemoryStream(QByteArray("x")).SaveToFile(name);
  QFile::setPermissions(name, QFile::ReadOwner);
  // The file is read-only at this point and must be deleted all the same. The second call returns
  // false because nothing is left to delete.
  EXPECT_TRUE(f.DeleteFile(name));
  EXPECT_FALSE(QFile::exists(name));
  EXPECT_FALSE(f.DeleteFile(name));
}

TEST(GraphicsUtils, ConversionsKeepSizes) {
  const TPqGraphicsUtils& g = PqSys.Graphics();
  TBitmap bmp;
  QImage img(10, 6, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 255));
  bmp.SetImage(img);
  TJPEGImage jpeg;
  g.BitmapToJpeg(bmp, jpeg);
  EXPECT_EQ(jpeg.CompressionQuality, 100);
  EXPECT_EQ(jpeg.Performance, jpBestQuality);
  TBitmap back;
  g.JpegToBitmap(jpeg, back);
  EXPECT_EQ(back.Width(), 10);
  EXPECT_EQ(back.Height(), 6);
  // JPEG is lossy even at quality 100, so the blue is checked against a lower bound and not for
  // equality.
  EXPECT_GT(qBlue(back.Image().pixel(5, 3)), 240);

  // A picture fitted to a limit keeps its proportions; a smaller one is stretched to the limit.
  TPicture pic;
  pic.Bitmap().SetImage(img);
  TBitmap fitted;
  // The limit halves the width of the 10 by 6 picture, so the height becomes 3 and not 5.
  g.PictureToBmp(pic, fitted, TPoint(5, 5));
  EXPECT_EQ(fitted.Width(), 5);
  EXPECT_EQ(fitted.Height(), 3);
  // A limit larger than the picture is taken as the exact size, so the proportions change from
  // 10:6 to 20:8.
  g.PictureToBmp(pic, fitted, TPoint(20, 8));
  EXPECT_EQ(fitted.Width(), 20);
  EXPECT_EQ(fitted.Height(), 8);
  g.PictureToBmp(pic, fitted, TPoint(10, 6));
  EXPECT_EQ(fitted.PixelFormat, pf24bit);
  EXPECT_EQ(fitted.Width(), 10);

  // A JPEG converts by copy; an icon converts at twice its hot spot.
  TJPEGImage copy;
  g.GraphicToJpeg(jpeg, copy, 1, 1);
  // Equal bytes show that the JPEG was not encoded a second time.
  EXPECT_TRUE(copy.Bytes() == jpeg.Bytes());
  // Odd sizes make the rounding visible. Half of 31 and 17 is 15 and 8 in whole numbers, and twice
  // that gives the 30 by 16 expected below.
  QImage icon(31, 17, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  QByteArray ico;
  QBuffer buf(&ico);
  buf.open(QIODevice::WriteOnly);
  icon.save(&buf, "ICO");
  pic.SetGraphic(LoadGraphic(ico));
  TJPEGImage fromIcon;
  g.PictureToJpeg(pic, fromIcon);
  EXPECT_EQ(fromIcon.Width(), 30);
  EXPECT_EQ(fromIcon.Height(), 16);

  g.ClearJpeg(fromIcon);
  EXPECT_TRUE(fromIcon.Empty());
  TImage image;
  image.Picture.SetGraphic(LoadGraphic(ico));
  g.ClearImage(image);
  // Clearing leaves an empty bitmap in place, not a picture without a graphic.
  ASSERT_NE(dynamic_cast<TBitmap*>(image.Picture.Graphic()), nullptr);
  EXPECT_TRUE(image.Picture.Empty());
}

// The return value and the loaded picture are separate results. BF100 needs the file with its kind
// as suffix, so kind 1 fails. F200 loads for kinds 0 and 1, but kind 2 returns true without a
// picture. A100 and the lower-case b100 also return true with nothing loaded.
TEST(LabelStockImage, FileChosenByCode) {
  TTempProgramFolder folder(false);
  QDir().mkpath(folder.Path(QStringLiteral("Image")));
  TMemoryStream(MinimalEmf()).SaveToFile(folder.Path(QStringLiteral("Image/BF100_2.emf")));
  TMemoryStream(MinimalEmf()).SaveToFile(folder.Path(QStringLiteral("Image/F200.emf")));
  struct {
    const char* code;
    Byte kind;
    bool result;
    bool loaded;
  } cases[] = {
      {"BF100", 2, true, true}, {"BF100", 1, false, false}, {"F200", 1, true, true},
      {"F200", 0, true, true},  {"F200", 2, true, false},   {"F300", 1, false, false},
      {"A100", 1, true, false}, {"b100", 1, true, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.code)).arg(c.kind).toStdString());
    TImage img;
    // Starts with an old picture, so the cases that load nothing also prove that it is removed.
    img.Picture.Bitmap().SetSize(3, 3);
    EXPECT_EQ(LoadLabelStockImage(QString::fromLatin1(c.code), img, c.kind), c.result);
    EXPECT_EQ(img.Picture.Metafile() != nullptr, c.loaded);
    if (!c.loaded) {
      EXPECT_EQ(img.Picture.Graphic(), nullptr);
    }
  }
  TMemoryStream(QByteArray("junk")).SaveToFile(folder.Path(QStringLiteral("Image/B9_1.emf")));
  TImage img;
  // A file that exists but cannot be read as a metafile raises, unlike a missing one, which just
  // returns false.
  EXPECT_THROW(LoadLabelStockImage(QStringLiteral("B9"), img, 1), EInvalidGraphic);
}
