// The road-address lookup: reading the search text, the province tables, the picker values, and
// the queries against a database built by scripts/make-road-db, checked against sqlite3.
#include "dialogs/RoadAddress.h"
#include "TestSupport.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixture database, built once from tests/data/road.
QString FixtureDb(QTemporaryDir& Dir) {
  // The file lives in the caller's temporary folder, so Dir must outlive each use of the returned
  // path. Each call runs the script again; a test that needs one database twice keeps the path.
  const QString db = Dir.filePath(QStringLiteral("Road.db"));
  RunTool(QStringLiteral("/usr/bin/python3"), {TestDataPath(QStringLiteral("../../scripts/make-road-db")), db,
                                               TestDataPath(QStringLiteral("road"))});
  return db;
}

} // namespace

// Each row is one search text with the name and the two numbers expected from it. Spaces inside
// the name are dropped as well as those around it, so " 세종 로 " gives 세종로. A third number is
// ignored: 세종로12-3-4 yields 12 and 3.
TEST(RoadAddress, TheSearchTextSplitsIntoNameAndNumbers) {
  const struct {
    const char* Text;
    const char* Name;
    const char* Main;
    const char* Sub;
  } cases[] = {
      {"청운동 123-4", "청운동", "123", "4"},
      {"자하문로 152", "자하문로", "152", ""},
      {"123", "1", "23", ""},                // the name keeps at least one character
      {"세종로12-3-4", "세종로", "12", "3"}, // numbers take digits only
      {"정자동", "정자동", "", ""},
      {" 세종 로 ", "세종로", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TRoadSearchText p = ParseRoadSearchText(QString::fromUtf8(c.Text));
    EXPECT_EQ(p.Name, QString::fromUtf8(c.Name));
    EXPECT_EQ(p.Main, QString::fromUtf8(c.Main));
    EXPECT_EQ(p.Sub, QString::fromUtf8(c.Sub));
  }
  // An address counts as full from three words on. The leading space in the second text must not
  // add one: cut at spaces it gives three pieces, but the first is empty and only two are words.
  EXPECT_FALSE(IsFullAddress(QStringLiteral("청운동 12")));
  EXPECT_FALSE(IsFullAddress(QStringLiteral(" 서울 종로구")));
  EXPECT_TRUE(IsFullAddress(QStringLiteral("서울 종로구 청운동")));
  // The table name is not simply the first two characters of the province: that works for 세종 and
  // 서울, but 충청북도 takes its first and third and becomes 충북.
  EXPECT_EQ(ProvinceTable(QStringLiteral("세종특별자치시")), QStringLiteral("세종"));
  EXPECT_EQ(ProvinceTable(QStringLiteral("충청북도")), QStringLiteral("충북"));
  EXPECT_EQ(ProvinceTable(QStringLiteral("서울특별시")), QStringLiteral("서울"));
}

TEST(RoadAddress, PickerValuesFollowTheAddressRules) {
  TRoadRecord mountain = {
      {"Zipcode", "03047"}, {"Sido", "서울특별시"}, {"Gugun", "종로구"}, {"Dong", "청운동"},
      {"Ri", ""},           {"Road", "자하문로"},   {"MBunji", "12"},    {"SBunji", "3"},
      {"San", "1"},         {"MBBunji", ""},        {"SBBunji", "0"}};
  // The second argument counts from 0 and the first value from 1, so 0 shows as "1" here and 4 as
  // "5" below.
  auto v = PickerRow(mountain, 0);
  EXPECT_EQ(v[0], QStringLiteral("1"));
  EXPECT_EQ(v[2], QString()) << "no building number: no road line";
  EXPECT_EQ(v[3], QStringLiteral(" (청운동)"));
  EXPECT_EQ(v[4], QStringLiteral(" (청운동)"));
  // San "1" puts 산 before the parcel number, and a sub-number other than 0 is joined by a hyphen:
  // 12 and 3 give 12-3.
  EXPECT_EQ(v[5], QStringLiteral("서울특별시 종로구 청운동 산 12-3"));

  // The opposite case: San is "0", so no 산 appears, and SBunji "0" leaves the parcel number as
  // plain 5, not 5-0. The building number has both parts, 10 and 2, so this record does get a road
  // line.
  TRoadRecord town = {{"Zipcode", "28101"}, {"Sido", "충청북도"}, {"Gugun", "청주시 청원구"},
                      {"Dong", "내수읍"},   {"Ri", "도원리"},     {"Road", "내수로"},
                      {"MBunji", "5"},      {"SBunji", "0"},      {"San", "0"},
                      {"MBBunji", "10"},    {"SBBunji", "2"},     {"Bldg", "농협"},
                      {"DBldg", "2층"}};
  v = PickerRow(town, 4);
  EXPECT_EQ(v[0], QStringLiteral("5"));
  EXPECT_EQ(v[2], QStringLiteral("충청북도 청주시 청원구 내수읍 내수로 10-2")) << "읍 stays in the road line";
  EXPECT_EQ(v[3], QStringLiteral(" (내수읍,농협 2층)"));
  // This value is the road line v[2] followed directly by the bracketed part v[3], which brings
  // its own leading space. Without a road line only the bracketed part is left, as for the
  // mountain record.
  EXPECT_EQ(v[4], QStringLiteral("충청북도 청주시 청원구 내수읍 내수로 10-2 (내수읍,농협 2층)"));
  EXPECT_EQ(v[5], QStringLiteral("충청북도 청주시 청원구 내수읍 도원리 5"));
  // The two spaces at the end belong to the expected value; trimming them in PickerRow would fail
  // here.
  EXPECT_EQ(v[7], QStringLiteral("충청북도 청주시 청원구 내수읍 도원리 5  "));

  // A copy of town, so Bldg still holds 농협. With RBldg set, that name gives way to 청운빌딩, which the
  // brackets show once although DBldg repeats it.
  TRoadRecord named = town;
  named["Dong"] = "청운동";
  named["RBldg"] = "청운빌딩";
  named["DBldg"] = "청운빌딩";
  v = PickerRow(named, 0);
  EXPECT_FALSE(v[2].contains(QStringLiteral("청운동"))) << "동 does not stand in the road line";
  EXPECT_EQ(v[3], QStringLiteral(" (청운동,청운빌딩)"));
  EXPECT_EQ(v[6], QStringLiteral("청운빌딩 "));
}

TEST(RoadAddress, QueriesGiveWhatSqliteGivesForTheSameSearch) {
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")) || !HaveProgram("sqlite3"))
    GTEST_SKIP() << "python3 or sqlite3 missing";
  QTemporaryDir dir;
  const QString path = FixtureDb(dir);
  ASSERT_TRUE(QFileInfo::exists(path));
  TRoadDatabase db(path);
  const struct {
    const char* Text;
    // True looks the name up in Dong and the numbers in MBunji and SBunji; false looks it up in
    // Road and the number in MBBunji, as the reference statements show.
    bool Parcel;
    const char* Sql;
  } cases[] = {
      {"청운동", true,
       "select Zipcode from 서울 where Dong like '청운동%' or Ri like '청운동%' order by Sido, GuGun, Dong, "
       "Ri, MBunji"},
      {"청운동 12-3", true,
       "select Zipcode from 서울 where Dong like '청운동%' and MBunji = 12 and SBunji = 3"},
      {"자하문로 152", false, "select Zipcode from 서울 where Road like '자하문로%' and MBBunji = '152'"},
      {"세종", false,
       "select Zipcode from (select * from 서울 where Road like '세종%' union select * from 세종 where Road "
       "like "
       "'세종%') order by Sido, GuGun, Road, Dong, Ri, MBBunji"},
      // The provinces come from 도로 by Dong: a village name alone finds no province.
      {"도원", true, "select Zipcode from 충북 where Dong like '도원%'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    QStringList ours;
    // Column 1 of a result row is the zip code, the one column the reference statements select.
    // The lists are compared in order, so a change in the sorting of Search shows up too.
    for (const auto& row : db.Search(QString::fromUtf8(c.Text), c.Parcel))
      ours << row[1];
    // sqlite3 prints one zip code per line. Skipping empty parts drops the piece after the last
    // line break and turns an empty result into an empty list.
    const QStringList theirs =
        RunTool(QStringLiteral("sqlite3"), {path, QString::fromUtf8(c.Sql)}).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(ours, theirs);
    // Two empty lists would also be equal, so this makes sure that every case but 도원 really finds
    // rows.
    EXPECT_EQ(ours.isEmpty(), QString::fromUtf8(c.Text) == QStringLiteral("도원"));
  }
}

TEST(RoadAddress, QuotesAndPatternCharactersNeverBreakAQuery) {
  if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "python3 missing";
  QTemporaryDir dir;
  TRoadDatabase db(FixtureDb(dir));
  // In a LIKE pattern % stands for any run of characters and _ for any single one, so either would
  // find rows if it reached the statement unescaped.
  for (const char* text : {"\"", "'", "%", ";", "청운\" or 1=1 --", "'; drop table 서울; --", "_"}) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(EXPECT_TRUE(db.Search(QString::fromUtf8(text), true).empty()));
    EXPECT_NO_THROW(db.Search(QString::fromUtf8(text), false));
  }
  // "%" is a character like any other: it matches only itself.
  EXPECT_TRUE(db.Search(QStringLiteral("%"), false).empty());
  EXPECT_EQ(db.Search(QStringLiteral("정자일로 95"), false).size(), 1u);
  // The table named in the drop statement above still answers with its rows.
  EXPECT_TRUE(db.Search(QStringLiteral("청운동"), true).size() >= 2);

  // Making the object for a missing file does not throw; only the search does. SQLite by default
  // creates a file it is told to open, hence the last check.
  TRoadDatabase missing(dir.filePath(QStringLiteral("none.db")));
  EXPECT_FALSE(missing.Exists());
  EXPECT_THROW(missing.Search(QStringLiteral("청운동"), true), Exception);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.db")))) << "a search creates no file";
}
