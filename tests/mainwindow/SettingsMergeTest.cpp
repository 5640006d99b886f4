// Settings fragments left by an update: which file makes a merge pending, what is overwritten,
// what the user keeps, and which catalogue rows are appended.
#include "mainwindow/SettingsMerge.h"
#include "TestSupport.h"
#include "base/PqIni.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Writes the bytes as they stand, without text mode, so the \r\n in the tests reaches the file
// unchanged on each platform. The file is closed when f goes out of scope, before a merge reads
// it. A failed open ends only this helper, not the test that called it.
void Write(const TTempProgramFolder& Folder, const char* Name, const char* Text) {
  QFile f(Folder.Path(QString::fromLatin1(Name)));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(Text);
}
bool Exists(const TTempProgramFolder& Folder, const char* Name) {
  return QFile::exists(Folder.Path(QString::fromLatin1(Name)));
}
// Takes no folder: like the merges, it finds the file through the program folder, so the test's
// TTempProgramFolder must still be alive. A missing key reads as an empty string.
QString Value(const char* File, const char* Section, const char* Key) {
  return ReadIniValue(QString::fromLatin1(File), QString::fromLatin1(Section), QString::fromLatin1(Key));
}
} // namespace

TEST(SettingsMerge, FragmentSectionsEndAtTheFirstLineWithoutEquals) {
  const QStringList lines = {"junk", "[A]", "k 1 = v ", "k2=", "; comment ends A", "orphan=x", "[B]", "x=1",
                             "",     "y=2", " [C] ",    "z==3"};
  // "junk" stands before any header and is dropped, which leaves the three sections A, B and C.
  const auto sections = ParseFragment(lines);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].Name, "A");
  ASSERT_EQ(sections[0].Keys.size(), 2u);
  // The line is cut at its first '=' and neither side is trimmed: "k 1 = v " gives "k 1 " and " v
  // ".
  EXPECT_EQ(sections[0].Keys[0].first, "k 1 ");
  EXPECT_EQ(sections[0].Keys[0].second, " v ");
  EXPECT_EQ(sections[0].Keys[1].second, "");
  // "orphan=x" follows a line that ended A and belongs to no section; the blank line ends B.
  EXPECT_EQ(sections[1].Name, "B");
  ASSERT_EQ(sections[1].Keys.size(), 1u);
  EXPECT_EQ(sections[2].Name, "C");
  // The header " [C] " is accepted with spaces around it, and "z==3" keeps its second '=' in the
  // value.
  EXPECT_EQ(sections[2].Keys[0], std::make_pair(QString("z"), QString("=3")));
}

TEST(SettingsMerge, ProgramTextsOverwriteOnlyWhileTheirDataFileWaits) {
  TTempProgramFolder folder(false);
  Write(folder, "Label.ini", "[About]\r\nVersion=18.12.01\r\n[Keep]\r\nA=1\r\n");
  // Label.da0 carries the texts. [Keep] is absent from it, so the merge must leave that section as
  // it was.
  Write(folder, "Label.da0", "[About]\r\nVersion=19.01.10\r\nNew=yes\r\n\r\n[Other]\r\nB=2\r\n");
  // Without the marker nothing happens.
  MergeLabelFragment();
  EXPECT_EQ(Value("Label", "About", "Version"), "18.12.01");
  // Only the presence of Label.in0 lets the merge run; New and [Other] stand in Label.da0 alone,
  // so the values checked below come from there.
  Write(folder, "Label.in0", "[About]\r\nVersion=19.01.10\r\n");
  MergeLabelFragment();
  EXPECT_EQ(Value("Label", "About", "Version"), "19.01.10");
  EXPECT_EQ(Value("Label", "About", "New"), "yes");
  EXPECT_EQ(Value("Label", "Other", "B"), "2");
  EXPECT_EQ(Value("Label", "Keep", "A"), "1");
  // The merged data file goes, so the next call finds nothing waiting although the marker is still
  // there.
  EXPECT_FALSE(Exists(folder, "Label.da0"));
  EXPECT_TRUE(Exists(folder, "Label.in0")); // the installed version's marker stays
}

TEST(SettingsMerge, UserOptionsAreAddedButNeverReplaceTheUsersOwn) {
  TTempProgramFolder folder(false);
  Write(folder, "User.ini", "[Environ]\r\nAutoSave=False\r\n[Font]\r\nFontName=Arial\r\n");
  // The roles are swapped against Label: here the .in0 file carries the options and the .da0 file
  // is the marker, which may be empty. In both cases the .da0 file is the one removed.
  Write(folder, "User.in0",
        "[Environ]\r\nAutoSave=True\r\nautosavetime=5\r\n[Font]\r\nName=굴림\r\n[Printer]\r\ncount=0\r\n");
  Write(folder, "User.da0", "");
  MergeUserFragment();
  EXPECT_EQ(Value("User", "Environ", "AutoSave"), "False");
  // Written as "autosavetime" in the fragment and found under another spelling: key names match
  // without regard to case.
  EXPECT_EQ(Value("User", "Environ", "AutoSaveTime"), "5");
  // "FontName=" is another key than "Name=".
  EXPECT_EQ(Value("User", "Font", "Name"), "굴림");
  EXPECT_EQ(Value("User", "Font", "FontName"), "Arial");
  EXPECT_EQ(Value("User", "Printer", "count"), "0");
  EXPECT_FALSE(Exists(folder, "User.da0"));
  EXPECT_TRUE(Exists(folder, "User.in0"));
}

TEST(SettingsMerge, LabelStockRowsAreAppendedOnceEach) {
  TTempProgramFolder folder(false);
  Write(folder, "Size.ini", "[LabelSize]\r\nCount=1\r\n0=a;1\r\n[LabelSizeE]\r\nCount=0\r\n");
  Write(folder, "Size.in0", "[LabelSize]\r\nCount=4\r\n[LabelSizeE]\r\nCount=1\r\n");
  // Rows come from Size.da0 and their number from Size.in0. Of the four announced, "a;1" is
  // already in the catalogue, the first "b;2" is new, the second repeats it and row 3 doesn't
  // exist, so Count goes from 1 to 2.
  Write(folder, "Size.da0", "[LabelSize]\r\n0=a;1\r\n1=b;2\r\n2=b;2\r\n[LabelSizeE]\r\n0=e;1\r\n");
  MergeSizeFragment();
  // Row 3 is missing from the fragment: no empty product is appended.
  EXPECT_EQ(Value("Size.ini", "LabelSize", "Count"), "2");
  // An appended row is numbered with the old Count, here 1.
  EXPECT_EQ(Value("Size.ini", "LabelSize", "1"), "b;2");
  // An empty catalogue takes the rows too.
  EXPECT_EQ(Value("Size.ini", "LabelSizeE", "Count"), "1");
  EXPECT_EQ(Value("Size.ini", "LabelSizeE", "0"), "e;1");
  // Unlike the other two merges, this one removes the .in0 file and keeps the .da0 file.
  EXPECT_FALSE(Exists(folder, "Size.in0"));
  EXPECT_TRUE(Exists(folder, "Size.da0"));
}

TEST(SettingsMerge, ACatalogueWithoutAReadableCountIsLeftAlone) {
  TTempProgramFolder folder(false);
  Write(folder, "Size.ini", "[LabelSize]\r\n0=a;1\r\n");
  Write(folder, "Size.in0", "[LabelSize]\r\nCount=1\r\n");
  Write(folder, "Size.da0", "[LabelSize]\r\n0=b;2\r\n");
  MergeSizeFragment();
  // Taking the missing Count as 0 would write "b;2" over the user's row 0.
  EXPECT_EQ(Value("Size.ini", "LabelSize", "0"), "a;1");
  EXPECT_EQ(Value("Size.ini", "LabelSize", "Count"), "");
}
