// Display texts of numbers under the format codes merge lists use.
#include "sheet/NumberFormat.h"
#include <gtest/gtest.h>

// Runs FormatNumber over a table of values and format codes and compares the texts exactly, then
// checks text sections, date detection and the 1904 day count with single calls. The cases pass no
// state to one another, so rows can be added in any order.
TEST(NumberFormat, Table) {
  struct {
    // Under a date code this is a serial day whose fraction is the time: 45285.5 gives noon on
    // 2023-12-25. Day 60 is the 29 February 1900 that no calendar had, so 61 must give 1 March.
    double V;
    const char* Fmt;
    const char* Want;
  } cases[] = {
      {3187, "00000", "03187"},
      {3187, "General", "3187"},
      {1234567, "#,##0", "1,234,567"},
      {-1234.5, "#,##0.00", "-1,234.50"},
      {0.5, "0%", "50%"},
      {0.1234, "0.00%", "12.34%"},
      {2.5, "0", "3"}, // halves go away from zero, unlike the program's Round
      {3.14159, "0.00", "3.14"},
      {1.0 / 3, "General", "0.33333333333"},
      {123456789012.0, "General", "1.2345678901E+11"},
      {12345678901.0, "General", "12345678901"},
      {45285, "yyyy-mm-dd", "2023-12-25"},
      {45285.5, "yyyy-mm-dd h:mm", "2023-12-25 12:00"},
      {45285, "yyyy\"년\" m\"월\" d\"일\"", "2023년 12월 25일"},
      {0.75, "h:mm AM/PM", "6:00 PM"},
      {60, "yyyy-mm-dd", "1900-02-29"},
      {61, "yyyy-mm-dd", "1900-03-01"},
      {1012345678, "000-0000-0000", "010-1234-5678"},
      {135080, "000-000", "135-080"},
      {-5, "0;(0)", "(5)"},
      {0, "0;-0;\"zero\"", "zero"},
      {1500000, "#,##0,", "1,500"},
      {12345, "0.00E+00", "1.23E+04"},
      {42, "@", "42"},
      {7, "[Red]0", "7"},
      {1234, "[$₩-412]#,##0", "₩1,234"},
      {0.0, "#", ""},
  };
  // Both sides are compared as UTF-8 bytes, which the Korean and ₩ rows need; a mismatch doesn't
  // stop the later rows.
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumber(c.V, QString::fromUtf8(c.Fmt)).toStdString(), c.Want) << c.Fmt << " " << c.V;
}

TEST(NumberFormat, TextSectionsAndDates) {
  EXPECT_EQ(FormatText(QStringLiteral("abc"), QStringLiteral("@")), QStringLiteral("abc"));
  // A text takes the fourth section: the quoted brackets are literal and @ becomes abc.
  EXPECT_EQ(FormatText(QStringLiteral("abc"), QStringLiteral("0;0;0;\"<\"@\">\"")), QStringLiteral("<abc>"));
  EXPECT_TRUE(IsDateFormat(QStringLiteral("yyyy-mm-dd")));
  EXPECT_FALSE(IsDateFormat(QStringLiteral("#,##0")));
  EXPECT_FALSE(IsDateFormat(QStringLiteral("General")));
  // The 1904 system counts from 1 January 1904.
  EXPECT_EQ(FormatNumber(0, QStringLiteral("yyyy-mm-dd"), true), QStringLiteral("1904-01-01"));
}
