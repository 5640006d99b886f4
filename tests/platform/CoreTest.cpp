/*
 * Checks the basic platform types through their public calls: rounding, rectangles, streams,
 * string lists, paths, message boxes, INI files, fonts and a few extreme drawing sizes. Most tests
 * build their own objects, act on them and compare the results, so they need no fixed order. The
 * INI tests share a fixture that puts raw bytes into a temporary file, calls the profile functions
 * and reads the raw bytes back, so untouched lines, line ends and byte order marks are compared
 * too. The shared font tests compare pointers as well as values, because equal fonts must end up
 * on one copy.
 */
#include "TestSupport.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"
#include "platform/Types.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

// Besides the ties, 1.4999 and 1.5001 show that only an exact half goes to the even side, and
// 1e300 must saturate at INT32_MAX.
TEST(Round, TiesGoToTheEvenNeighbour) {
  struct {
    double in;
    int out;
  } cases[] = {{2.5, 2}, {3.5, 4},    {-2.5, -2},  {-3.5, -4},
               {0.5, 0}, {1.4999, 1}, {1.5001, 2}, {1e300, INT32_MAX}};
  for (auto c : cases)
    EXPECT_EQ(Round(c.in), c.out) << c.in;
}

TEST(Rect, RightAndBottomAreExclusive) {
  TRect r(0, 0, 10, 5);
  EXPECT_EQ(r.Width(), 10);
  EXPECT_TRUE(PtInRect(r, TPoint(9, 4)));
  EXPECT_FALSE(PtInRect(r, TPoint(10, 4)));
  TRect i;
  // The second rectangle starts at x = 10, the first one's exclusive right edge, so they touch
  // without sharing a pixel and the result comes back empty.
  EXPECT_FALSE(IntersectRect(i, r, TRect(10, 0, 20, 5)));
  EXPECT_TRUE(i.IsEmpty());
}

TEST(MemoryStream, ReadBufferFailsWithoutPartialValue) {
  TMemoryStream s;
  int32_t v = 0x01020304;
  s.WriteBuffer(&v, 4);
  // From position 1 only three of the four bytes are left, so a four-byte read has to throw.
  s.SetPosition(1);
  int32_t out = 0;
  try {
    s.ReadBuffer(&out, 4);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
  // Rewinding makes the full value readable wherever the failed read left the position.
  s.SetPosition(0);
  s.ReadBuffer(&out, 4);
  EXPECT_EQ(out, v);
  EXPECT_THROW(s.ReadBuffer(&out, -1), EReadError);
}

TEST(FileStream, CreateWriteReadAndMissingFile) {
  QTemporaryDir dir;
  QString name = dir.path() + "/a.bin";
  {
    // The inner scope destroys the writing stream before the same file is opened for reading.
    TFileStream f(name, fmCreate);
    f.WriteBuffer("hello", 5);
  }
  TFileStream f(name, fmOpenRead);
  EXPECT_EQ(f.GetSize(), 5);
  char buf[5];
  f.ReadBuffer(buf, 5);
  EXPECT_EQ(QByteArray(buf, 5), "hello");
  // The read above took all five bytes, so even one more is past the end.
  EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
  EXPECT_THROW(TFileStream(dir.path() + "/none", fmOpenRead), EFOpenError);
}

TEST(StringList, SortedDuplicatesTextAndValues) {
  TStringList l;
  l.SetSorted(true);
  l.Add("b");
  l.Add("A");
  l.Add("B"); // dupIgnore, case-insensitive
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0], "A");
  l.Duplicates = dupError;
  EXPECT_THROW(l.Add("a"), EStringListError);

  TStringList t;
  // CR LF, a lone LF and a lone CR each end a line. GetText writes CR LF after every item,
  // including the last, which had no break here.
  t.SetText("one\r\ntwo\nthree\rfour");
  EXPECT_EQ(t.Count(), 4);
  EXPECT_EQ(t.GetText(), "one\r\ntwo\r\nthree\r\nfour\r\n");
  t.SetValue("Key", "v");
  EXPECT_EQ(t.GetValue("key"), "v");

  TStringList c;
  // Inside quotes a doubled quote stands for one, so the third item is d"e. Writing back leaves
  // the plain item a unquoted.
  c.SetCommaText("a,\"b c\",\"d\"\"e\"");
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c[1], "b c");
  EXPECT_EQ(c[2], "d\"e");
  EXPECT_EQ(c.GetCommaText(), "a,\"b c\",\"d\"\"e\"");
}

// The index operator hands out a copy: a write through it would vanish, so it must not compile.
template <class L> constexpr bool AssignsThroughIndex = requires(L& List) {
  // The requires-expression only asks whether this compiles and never runs it, so no item 0 is
  // needed. Returning by value alone would not be enough, as member operators can be called on a
  // non-const temporary.
  List[0] = QString();
};
template <class L> constexpr bool AppendsThroughIndex = requires(L& List) {
  List[0] += QString();
};
static_assert(!AssignsThroughIndex<TStringList> && !AssignsThroughIndex<TStrings>);
static_assert(!AppendsThroughIndex<TStringList> && !AppendsThroughIndex<TStrings>);

TEST(ProgramFolder, JoinsBackslashNamesUnderTheFolder) {
  TTempProgramFolder folder(false);
  EXPECT_EQ(ProgramPath("temp\\Update.inf"), folder.Folder() + "temp/Update.inf");
  // Both sides bring a separator at the joint, yet only one slash may remain.
  EXPECT_EQ(JoinPath("/a/", "\\b\\c"), "/a/b/c");
  EXPECT_TRUE(Application.ProgramFolder().endsWith('/'));
}

TEST(MessageBox, HookSeesFlagsAndAnswers) {
  TScriptedBoxes boxes;
  // The answer is queued before the call, which then returns it.
  boxes.Answers.push_back(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, "text", "cap", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  // MB_YESNO is 4 and MB_ICONQUESTION is 32, together 36.
  EXPECT_EQ(boxes.Calls[0].Flags, 36u);
  EXPECT_EQ(boxes.Calls[0].Caption, "cap");
}

// Gives each test its own temporary folder with one INI file path in it, since googletest builds a
// new fixture for every test. The helpers bypass the profile functions and open the file without
// text translation, so CR LF is seen exactly as stored.
class IniTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString file() const { return dir.path() + "/t.ini"; }
  void write(const QByteArray& b) {
    QFile f(file());
    f.open(QIODevice::WriteOnly);
    f.write(b);
  }
  QByteArray read() {
    QFile f(file());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};

TEST_F(IniTest, CaseInsensitiveFirstMatchWins) {
  write("[Sec]\r\nKey=first\r\nkey=second\r\n[sec]\r\nKEY=third\r\n");
  EXPECT_EQ(GetPrivateProfileString("SEC", "KEY", "d", file()), "first");
  EXPECT_EQ(GetPrivateProfileString("Sec", "none", "d", file()), "d");
  EXPECT_EQ(GetPrivateProfileString("x", "Key", "Null", dir.path() + "/missing.ini"), "Null");
}

TEST_F(IniTest, WriteEditsOneLineAndKeepsTheRest) {
  write("; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  // Asked for X in section a, the write must find x in [A] and keep the file's own spelling of
  // both.
  ASSERT_TRUE(WritePrivateProfileString("a", "X", "9", file()));
  // A new key goes after the section's last entry, ahead of the blank line before [B]. A new
  // section, as in the next call, goes to the end of the file.
  ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", file()));
  ASSERT_TRUE(WritePrivateProfileString("C", "w", "4", file()));
  EXPECT_EQ(read(), "; comment\r\n[A]\r\nx=9\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

TEST_F(IniTest, ByteOrderMarksAndLongValues) {
  QByteArray utf16 = QByteArray("\xFF\xFE", 2);
  QString text = QString::fromUtf8("[가]\r\n키=값\r\n");
  // size() counts UTF-16 units of two bytes each, hence the doubling.
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  write(utf16);
  EXPECT_EQ(GetPrivateProfileString("가", "키", "", file()), QString::fromUtf8("값"));
  write("\xEF\xBB\xBF[S]\nk=" + QByteArray(300, 'a') + "\n");
  // The size of 255 leaves room for a terminator, so the 300 characters are cut to 254.
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", file(), 255).size(), 254);
  ASSERT_TRUE(WritePrivateProfileString("S", "j", "1", file()));
  EXPECT_TRUE(read().startsWith("\xEF\xBB\xBF[S]\nk="));
}

TEST_F(IniTest, ReadAndWrittenByPythonConfigparser) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  ASSERT_TRUE(WritePrivateProfileString("Environ", "UndoRedo", "True", file()));
  ASSERT_TRUE(WritePrivateProfileString("Environ", "Name", QString::fromUtf8("홍길동"), file()));
  QString py = dir.path() + "/rt.py";
  QFile s(py);
  s.open(QIODevice::WriteOnly);
  // Setting optionxform to str keeps the case of the keys, which configparser would otherwise
  // lower. It writes spaces around the equals sign, so the lookup of PrintError below also shows
  // that these are not part of key or value.
  s.write("import configparser,sys\n"
          "c=configparser.ConfigParser(); c.optionxform=str\n"
          "c.read(sys.argv[1], encoding='utf-8')\n"
          "assert c['Environ']['UndoRedo']=='True'\n"
          "assert c['Environ']['Name']=='\xed\x99\x8d\xea\xb8\xb8\xeb\x8f\x99'\n"
          "c['Printer']={'PrintError':'1'}\n"
          "c.write(open(sys.argv[1],'w',encoding='utf-8'))\n");
  s.close();
  // A failed assert in the script gives a non-zero exit status, which fails the test here.
  ASSERT_EQ(system(("python3 " + py + " " + file()).toUtf8().constData()), 0);
  EXPECT_EQ(GetPrivateProfileString("printer", "printerror", "", file()), "1");
  EXPECT_EQ(GetPrivateProfileString("Environ", "Name", "", file()), QString::fromUtf8("홍길동"));
}

// A rewrite keeps every line it does not change. Where it could not (bytes that do not decode
// and encode back, mixed line ends), the damaged bytes are kept once beside the file.
TEST_F(IniTest, DamagedFilesKeepTheirBytesBesideThemOnTheFirstWrite) {
  struct TCase {
    const char* What;
    QByteArray Bytes;
    bool Kept;
  };
  // Explicit lengths keep the zero bytes that would otherwise end the literal. The nine-byte case
  // is a mark, three whole UTF-16 units and half of a fourth.
  const TCase cases[] = {
      {"mixed line ends", QByteArray("[A]\r\nx=1\nlone\rcr\r\n"), true},
      {"odd UTF-16", QByteArray("\xFF\xFE[\0A\0]\0\n", 9), true},
      {"no final break", QByteArray("[A]\r\nx=1"), false},
      {"unknown bytes that write back", QByteArray("[A]\r\nJ=\xFF\x80\x00\r\n", 13), false},
  };
  const QString kept = file() + ".damaged";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Every case uses the same path, so a copy left by the one before would spoil the existence
    // check.
    QFile::remove(kept);
    write(c.Bytes);
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", file()));
    EXPECT_EQ(GetPrivateProfileString("A", "x", "", file()), "2");
    EXPECT_EQ(QFile::exists(kept), c.Kept);
    if (!c.Kept) continue;
    QFile copy(kept);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), c.Bytes);
    copy.close();
    // Later writes leave the first copy alone.
    write(c.Bytes + "more\r");
    // The file is damaged again with different bytes, so a second copy over the first would show
    // in the comparison.
    ASSERT_TRUE(WritePrivateProfileString("A", "y", "3", file()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), c.Bytes);
  }
}

// As root every file is readable: the user without rights is taken for the write.
TEST_F(IniTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  write("[A]\r\nx=1\r\nkeep=me\r\n");
  ASSERT_TRUE(QFile::setPermissions(file(), QFileDevice::WriteOwner | QFileDevice::WriteOther));
  // The folder is opened to everyone so that the other user can reach the file, leaving the file's
  // missing read right as the obstacle.
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
  const bool root = ::geteuid() == 0;
  if (root) {
    // Only the effective user changes; the real one stays root, which is what lets seteuid(0)
    // switch back.
    ASSERT_EQ(::seteuid(65534), 0);
  }
  // The result is kept and checked later, so that root is restored before a failed check can be
  // reported.
  const bool written = WritePrivateProfileString("A", "x", "2", file());
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  EXPECT_FALSE(written);
  QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(read(), "[A]\r\nx=1\r\nkeep=me\r\n");
}

TEST(GraphicObjects, FontsAndPensCompareByEveryField) {
  TFont a, b;
  EXPECT_TRUE(a == b);
  b.Style = fsBold;
  EXPECT_FALSE(a == b);
  TPen p, q;
  EXPECT_TRUE(p == q);
  q.Mode = pmNotXor;
  EXPECT_FALSE(p == q);
}

TEST(SharedFont, EqualFontsShareOneCopyAndAChangeStaysWithItsHolder) {
  TFont bold;
  bold.Name = QStringLiteral("돋움");
  bold.Style = fsBold;
  TSharedFont a(bold), b(bold), c;
  EXPECT_EQ(a.get(), b.get());
  // Default-constructed holders also share one copy, even with a temporary.
  EXPECT_EQ(c.get(), TSharedFont().get());
  EXPECT_EQ(*c, TFont());

  // A change of one holder, by assigning or in place, leaves the others as they were.
  a.Change([](TFont& F) { F.Color = clRed; });
  EXPECT_EQ(a->Color, clRed);
  EXPECT_EQ(*b, bold);
  c = *a;
  EXPECT_EQ(c.get(), a.get());
  c = *c; // its own font: nothing freed under it
  c.Assign(bold);
  EXPECT_EQ(*c, bold);
  // After Assign the font equals bold again, so c must land on the very copy b holds.
  EXPECT_EQ(c.get(), b.get());
  EXPECT_EQ(a->Color, clRed);

  // Assign keeps the holder's resolution and carries the point size over, as TFont::Assign does.
  TFont printer;
  printer.PixelsPerInch = 600;
  printer.SetSize(10);
  TSharedFont p(printer);
  // The point size stays equal while the resolutions may differ, so the height in pixels cannot
  // simply be copied.
  p.Assign(bold);
  EXPECT_EQ(p->PixelsPerInch, 600);
  EXPECT_EQ(p->GetSize(), bold.GetSize());
  EXPECT_EQ(p->Name, bold.Name);
}

TEST(SharedFont, FontsNoOneHoldsAreNotKeptForever) {
  // The count covers fonts held elsewhere in the process, so only its growth is judged.
  const int before = TSharedFont::DistinctCount();
  for (int i = 1; i <= 5000; ++i) {
    TFont f;
    // Heights from -1 to -5000 make every font distinct, and each holder dies at the end of its
    // turn. The limit of 1000 below leaves room for some unheld fonts to linger.
    f.Height = -i;
    TSharedFont held(f);
  }
  EXPECT_LT(TSharedFont::DistinctCount(), before + 1000);
}

// Values from damaged files at the ends of the integer range: sizes saturate, nothing overflows.
TEST(Core, ExtremeEdgesAndSizesDoNotOverflow) {
  // The true width is 4294967295, which does not fit, so it stops at INT32_MAX; the height below
  // stops at INT32_MIN in the same way.
  EXPECT_EQ(TRect(INT32_MIN, 0, INT32_MAX, 0).Width(), INT32_MAX);
  EXPECT_EQ(TRect(0, INT32_MAX, 0, INT32_MIN).Height(), INT32_MIN);
  EXPECT_EQ(TRect(-2, 0, 5, 1).Width(), 7);
  TFont font;
  font.Height = INT32_MIN;
  // At 72 pixels per inch a point is a pixel, so the size would be 2147483648, one more than
  // INT32_MAX, and must saturate.
  font.PixelsPerInch = 72;
  EXPECT_EQ(font.GetSize(), INT32_MAX);
  QImage image(20, 20, QImage::Format_RGB32);
  TCanvas canvas(&image);
  // Nothing is compared after these two calls; they only have to return with edges this far
  // outside the 20 x 20 image.
  canvas.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  canvas.Ellipse(-5, -5, INT32_MAX, 30);
}
