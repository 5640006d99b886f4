// The typed edit driven by key events: dates field by field, numbers with signs, points and ranges,
// the routing of Enter, Ctrl+Enter, Esc and Delete, and the clipboard.
#include "base/PqEdit.h"
#include "tests/common/WaitUntil.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// GoogleTest finds this function through the namespace of its argument. QString is global, so it
// must stand here and not in the unnamed namespace below; failed comparisons then show readable
// text.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

TDateTime Date(int y, int m, int d, int h = 0, int n = 0) {
  // Stays 0 if the parts make no valid date, as the result of the encoding is not checked.
  TDateTime r = 0;
  TPqDateFun::TryEncodeDateTime(y, m, d, h, n, 0, 0, r);
  return r;
}

// A shown, active window holding a typed edit and a second control to move the focus to.
struct TEditForm {
  QWidget Form;
  TPqEdit* Edit;
  QLineEdit* Next;
  // The window is shown and activated before the focus is set, and processEvents delivers these
  // changes before the first key is sent.
  TEditForm() {
    auto* l = new QVBoxLayout(&Form);
    Edit = new TPqEdit(&Form);
    Next = new QLineEdit(&Form);
    l->addWidget(Edit);
    l->addWidget(Next);
    Form.show();
    QApplication::setActiveWindow(&Form);
    Edit->setFocus();
    QApplication::processEvents();
  }
  // The type comes first because switching it rereads the text; the value comes last so that it is
  // shown in the new format.
  void Date(const QString& Format, TDateTime Value) {
    Edit->SetDataType(pedtDate);
    Edit->DateOptions().SetFormat(Format);
    Edit->SetAsDateTime(Value);
  }
  // Sets up a number edit. With both limits at 0 there is no range: 12 followed by 3 gives 123.
  // The options go in before the value, so the text is read under the rules of the test.
  void Number(const QString& Text, bool Free = true, int Decimals = 0, double Min = 0, double Max = 0) {
    Edit->SetDataType(pedtNumber);
    Edit->NumberOptions().SetFreeNumber(Free);
    Edit->NumberOptions().SetDecimalLen(Decimals);
    Edit->NumberOptions().SetMinNumber(Min);
    Edit->NumberOptions().SetMaxNumber(Max);
    Edit->SetAsString(Text);
    Edit->SetText(Text);
  }
  // Keys and Key send real key events to the edit, so handlers and type rules run as for a user;
  // setting the text directly would pass them by.
  void Keys(const QString& Chars) { QTest::keyClicks(Edit, Chars); }
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(Edit, k, m); }
};

} // namespace

// ---- dates ----

TEST(PqEditDate, TypingDigitsFieldByField) {
  // Every row types Keys at Caret into a fresh edit and compares text and caret. Positions count
  // from 0: in yyyy-MM-dd the month digits are at 5 and 6, the day digits at 8 and 9. A digit
  // overwrites the one at the caret. If the field becomes impossible, it restarts with that digit
  // alone: day 10 with 3 typed first would be 30 February, so it becomes 03 and the caret leaves
  // the field.
  struct Case {
    const char* Format;
    TDateTime Start;
    int Caret;
    const char* Keys;
    const char* Text;
    int CaretAfter;
  } Cases[] = {
      // month 0 then 2: February, and the 31st becomes the 29th of the leap year
      {"yyyy-MM-dd", Date(2024, 1, 31), 5, "02", "2024-02-29", 7},
      // 5 on the first month digit restarts the month and jumps past it
      {"yyyy-MM-dd", Date(2024, 1, 31), 5, "5", "2024-05-31", 7},
      // a digit on a separator is dropped, the caret moves past the separator
      {"yyyy-MM-dd", Date(2024, 3, 5), 4, "1", "2024-03-05", 5},
      // day above the month's length restarts the day
      {"yyyy-MM-dd", Date(2023, 2, 10), 8, "3", "2023-02-03", 10},
      // a year typed over 29 February of a leap year lowers the day
      {"yyyy-MM-dd", Date(2024, 2, 29), 3, "3", "2023-02-28", 4},
      // the hour restarts at 5 after 2 then 5
      {"yyyy-MM-dd HH:mm", Date(2024, 3, 5, 10, 30), 11, "25", "2024-03-05 05:30", 13},
      // two-digit years stay in the century of the date being edited
      {"yy-MM-dd", Date(2024, 3, 5), 0, "19", "19-03-05", 2},
      // a letter outside the separators and the noon mark is refused
      {"yyyy-MM-dd", Date(2024, 3, 5), 0, "x", "2024-03-05", 0},
      {"yyyy년MM월dd일", Date(2024, 3, 5), 8, "12", "2024년03월12일", 10},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Keys);
    // A new form per row, so no saved date or caret carries over.
    TEditForm f;
    f.Date(QString::fromUtf8(c.Format), c.Start);
    f.Edit->SetSelStart(c.Caret);
    f.Keys(QString::fromUtf8(c.Keys));
    EXPECT_EQ(f.Edit->GetText(), QString::fromUtf8(c.Text));
    EXPECT_EQ(f.Edit->GetSelStart(), c.CaretAfter);
  }
  // The text 19-03-05 alone does not tell which century was kept; GetAsString writes the year in
  // full.
  TEditForm f;
  f.Date("yy-MM-dd", Date(2024, 3, 5));
  f.Edit->SetSelStart(0);
  f.Keys("19");
  EXPECT_EQ(f.Edit->GetAsString(), "2019-03-05");
}

TEST(PqEditDate, ArrowKeysMoveBetweenFieldsAndBackspaceOnlyMovesTheCaret) {
  TEditForm f;
  f.Date("yyyy-MM-dd", Date(2024, 3, 5));
  f.Key(Qt::Key_Home);
  // Five steps from the start reach the first month digit.
  for (int i = 0; i < 5; ++i)
    f.Key(Qt::Key_Right);
  f.Keys("1"); // 13 is no month: the month restarts at 1 and the caret leaves it
  EXPECT_EQ(f.Edit->GetText(), "2024-01-05");
  EXPECT_EQ(f.Edit->GetSelStart(), 7);
  // Two steps back from 7 lead to the first month digit again, at 5.
  f.Key(Qt::Key_Left);
  f.Key(Qt::Key_Left);
  f.Key(Qt::Key_Backspace); // from the first month digit to the end of the year
  EXPECT_EQ(f.Edit->GetSelStart(), 4);
  EXPECT_EQ(f.Edit->GetText(), "2024-01-05");
  f.Key(Qt::Key_Right);
  // From month 01, the 1 gives 11 and the 2 then gives 12, both valid, so nothing restarts.
  f.Keys("12");
  EXPECT_EQ(f.Edit->GetText(), "2024-12-05");
  f.Key(Qt::Key_Delete); // a date never loses characters
  EXPECT_EQ(f.Edit->GetText(), "2024-12-05");
}

TEST(PqEditDate, TypedDateOutsideTheRangeShowsTheBound) {
  TEditForm f;
  f.Date("yyyy-MM-dd", Date(2024, 3, 5));
  f.Edit->SetSelStart(0);
  // The 1 turns 2024 into 1024, below the minimum. Text and value both become the bound, while the
  // caret moves on by one as after any accepted digit.
  f.Keys("1");
  EXPECT_EQ(f.Edit->GetText(), "1900-01-01");
  EXPECT_EQ(f.Edit->GetAsDateTime(), f.Edit->DateOptions().GetMinDate());
  EXPECT_EQ(f.Edit->GetSelStart(), 1);
}

TEST(PqEditDate, SelectAllBackspaceEmptiesAndADigitBringsTheDateBack) {
  TEditForm f;
  f.Date("yyyy-MM-dd", Date(2024, 3, 5));
  f.Edit->SelectAll();
  f.Key(Qt::Key_Backspace);
  EXPECT_EQ(f.Edit->GetText(), "");
  // Emptying the text did not lose the date: the digit shows the saved date again instead of
  // starting a new text.
  f.Keys("2");
  EXPECT_EQ(f.Edit->GetText(), "2024-03-05");

  // When null is not allowed, the same two steps must leave the date standing.
  f.Edit->SetAllowNull(false);
  f.Edit->SelectAll();
  f.Key(Qt::Key_Backspace);
  EXPECT_EQ(f.Edit->GetText(), "2024-03-05");
}

TEST(PqEditDate, ReadingTextsInTheFormat) {
  TEditForm f;
  f.Date("yyyy-MM-dd", Date(2024, 3, 5));
  TDateTime d = 0;
  ASSERT_TRUE(f.Edit->DateOptions().FormatStrToDateTime("2024-12-25", d));
  EXPECT_EQ(d, Date(2024, 12, 25));
  // The text fits the format, but February has no 30th day, so reading fails.
  EXPECT_FALSE(f.Edit->DateOptions().FormatStrToDateTime("2024-02-30", d));
  // The separators have to be those of the format.
  EXPECT_FALSE(f.Edit->DateOptions().FormatStrToDateTime("2024/12/25", d));

  // The tt part is the noon mark: PM with 03:15 is read as 15:15, and a mark other than the known
  // ones makes the reading fail.
  f.Edit->DateOptions().SetFormat("yyyy-MM-dd tt hh:mm");
  ASSERT_TRUE(f.Edit->DateOptions().FormatStrToDateTime("2024-12-25 PM 03:15", d));
  EXPECT_EQ(d, Date(2024, 12, 25, 15, 15));
  EXPECT_FALSE(f.Edit->DateOptions().FormatStrToDateTime("2024-12-25 XM 03:15", d));

  // a format without a day keeps the day being edited, lowered to the month's length
  f.Edit->DateOptions().SetFormat(QString::fromUtf8("yyyy년MM월"));
  f.Edit->SetAsDateTime(Date(2024, 1, 31));
  // The 31st being edited is lowered to 28, the length of February 2023.
  ASSERT_TRUE(f.Edit->DateOptions().FormatStrToDateTime(QString::fromUtf8("2023년02월"), d));
  EXPECT_EQ(d, Date(2023, 2, 28));
}

TEST(PqEditDate, AsStringAndTheDisplayFormat) {
  TEditForm f;
  f.Date(QString::fromUtf8("yyyy년MM월dd일"), Date(2020, 1, 1));
  // The form yyyy-MM-dd is accepted whatever format is displayed, and GetAsString answers in it
  // too.
  f.Edit->SetAsString("2024-03-05");
  EXPECT_EQ(f.Edit->GetText(), QString::fromUtf8("2024년03월05일"));
  EXPECT_EQ(f.Edit->GetAsString(), "2024-03-05");
  // Unreadable text empties the display, but the saved date remains and GetAsString still returns
  // it.
  f.Edit->SetAsString("nonsense");
  EXPECT_EQ(f.Edit->GetText(), "");
  EXPECT_EQ(f.Edit->GetAsString(), "2024-03-05");
  // in the control's own format, clamped to the range
  f.Edit->SetAsString(QString::fromUtf8("1800년01월02일"));
  EXPECT_EQ(f.Edit->GetText(), QString::fromUtf8("1900년01월01일"));
}

TEST(PqEditDate, PasteAndCut) {
  TEditForm f;
  f.Date(QString::fromUtf8("yyyy년MM월dd일"), Date(2020, 1, 1));
  // The clipboard text is read in the control's own format.
  QApplication::clipboard()->setText(QString::fromUtf8("2024년03월05일"));
  f.Edit->SelectAll();
  f.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Edit->GetAsString(), "2024-03-05");
  EXPECT_EQ(f.Edit->GetText(), QString::fromUtf8("2024년03월05일"));

  // a pasted date outside the range is brought onto the bound
  QApplication::clipboard()->setText(QString::fromUtf8("1850년03월05일"));
  f.Edit->SelectAll();
  f.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Edit->GetAsString(), "1900-01-01");

  // unreadable text changes nothing
  QApplication::clipboard()->setText("hello");
  f.Edit->SelectAll();
  // Calls the method directly, where the steps above paste with Ctrl+V; both ways must follow the
  // same rules.
  f.Edit->PasteFromClipboard();
  EXPECT_EQ(f.Edit->GetAsString(), "1900-01-01");

  // a two-digit year pasted takes the century of the date being edited
  f.Date("yy-MM-dd", Date(2024, 3, 5));
  QApplication::clipboard()->setText("99-01-02");
  f.Edit->SelectAll();
  f.Edit->PasteFromClipboard();
  EXPECT_EQ(f.Edit->GetAsString(), "2099-01-02");

  // cutting part of a date copies it and keeps the text
  f.Date("yyyy-MM-dd", Date(2024, 3, 5));
  // Positions 5 to 7 hold the month, 03. Taking it out would leave no date, so just the copy is
  // made; cutting the full selection below does empty the edit.
  f.Edit->SetSel(5, 7);
  f.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "03");
  EXPECT_EQ(f.Edit->GetText(), "2024-03-05");
  f.Edit->SelectAll();
  f.Edit->CutToClipboard();
  EXPECT_EQ(f.Edit->GetText(), "");
}

TEST(PqEditDate, RangeWritesClampTheSavedDate) {
  TEditForm f;
  f.Date("yyyy-MM-dd", Date(2024, 3, 5));
  // The saved date is later than the new maximum and is pulled down to it at once.
  f.Edit->DateOptions().SetMaxDate(Date(2023, 1, 1));
  EXPECT_EQ(f.Edit->GetText(), "2023-01-01");
  // Accepting this would leave a range with its minimum above its maximum, so the old minimum
  // stays.
  f.Edit->DateOptions().SetMinDate(Date(2024, 1, 1)); // above the maximum: refused
  EXPECT_EQ(f.Edit->DateOptions().GetMinDate(), Date(1900, 1, 1));
}

// ---- numbers ----

TEST(PqEditNumber, TypingKeys) {
  // Every row selects from SelStart to SelEnd, types Keys and compares the text; equal positions
  // are a plain caret. A lone 0 gives way to the typed digit, so 5 is shown and not 05. With two
  // fixed decimals a digit overwrites: 5 after the point of 0.00 gives 0.50. In 12.34 the
  // selection 1 to 4 covers "2.3", and typing 5 leaves 154.
  struct Case {
    const char* Start;
    bool Free;
    int Decimals;
    // Both 0 means no range. With 0 to 100, typing 9 after 99 would give 999, so 100 is shown.
    double Min, Max;
    int SelStart, SelEnd;
    // A minus flips the sign wherever the caret stands, and does nothing in an empty edit. A point
    // is not entered twice, and letters are dropped.
    const char* Keys;
    const char* Text;
  } Cases[] = {
      {"0", true, 0, 0, 0, 1, 1, "5", "5"},        {"", true, 0, 0, 0, 0, 0, "12.5", "12.5"},
      {"", true, 0, 0, 0, 0, 0, "0.05", "0.05"},   {"0.00", false, 2, 0, 0, 2, 2, "5", "0.50"},
      {"0.00", false, 2, 0, 0, 0, 0, "7", "7.00"}, {"99", true, 0, 0, 100, 2, 2, "9", "100"},
      {"12.5", true, 0, 0, 0, 0, 0, ".", "12.5"},  {"12.5", true, 0, 0, 0, 0, 0, "a", "12.5"},
      {"", true, 0, 0, 0, 0, 0, "-", ""},          {"3", true, 0, 0, 0, 1, 1, "-", "-3"},
      {"-3", true, 0, 0, 0, 2, 2, "-", "3"},       {"123", true, 0, 0, 0, 0, 3, "4", "4"},
      {"12.34", true, 0, 0, 0, 1, 4, "5", "154"},  {"12.5", true, 0, 0, 0, 4, 4, ".", "12.5"},
      {"5", true, 0, -10, 10, 1, 1, "-", "-5"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Start) + " <- " + c.Keys);
    TEditForm f;
    f.Number(c.Start, c.Free, c.Decimals, c.Min, c.Max);
    f.Edit->SetSel(c.SelStart, c.SelEnd);
    f.Keys(c.Keys);
    EXPECT_EQ(f.Edit->GetText(), c.Text);
  }
}

TEST(PqEditNumber, CaretAfterKeys) {
  TEditForm f;
  f.Number("12.5");
  f.Edit->SetSelStart(0);
  // The number already has a point, so the key moves the caret just behind it, to 3, and leaves
  // the text alone.
  f.Keys(".");
  EXPECT_EQ(f.Edit->GetSelStart(), 3);
  // Inserted at that place, the 7 goes in front of the 5, and the value follows the text.
  f.Keys("7");
  EXPECT_EQ(f.Edit->GetText(), "12.75");
  EXPECT_DOUBLE_EQ(f.Edit->GetAsFloat(), 12.75);
}

TEST(PqEditNumber, DeleteBackspaceAndClearing) {
  // Every row presses one key on the given selection. What is left is put in order again: 105
  // without its 1 would be 05 and becomes 5, a minus left alone is removed, and 0.5 without its
  // point becomes 5. With two fixed decimals the point cannot be deleted, and 12.50 without its 5
  // is filled up to 12.00.
  struct Case {
    const char* Start;
    bool Free;
    int Decimals;
    // Decides what an emptied edit shows: nothing if null is allowed, otherwise zero in the
    // current format, 0 or 0.00.
    bool AllowNull;
    int SelStart, SelEnd;
    Qt::Key Key;
    const char* Text;
  } Cases[] = {
      {"123", true, 0, true, 0, 3, Qt::Key_Delete, ""},
      {"123", true, 0, false, 0, 3, Qt::Key_Delete, "0"},
      {"1.25", false, 2, false, 0, 4, Qt::Key_Delete, "0.00"},
      {"123", true, 0, true, 1, 1, Qt::Key_Delete, "13"},
      {"123", true, 0, true, 3, 3, Qt::Key_Delete, "123"},
      {"123", true, 0, true, 3, 3, Qt::Key_Backspace, "12"},
      {"105", true, 0, true, 1, 1, Qt::Key_Backspace, "5"},
      {"-5", true, 0, true, 2, 2, Qt::Key_Backspace, ""},
      // a deleted decimal is filled up again, never past the fixed decimals
      {"12.50", false, 2, true, 5, 5, Qt::Key_Backspace, "12.50"},
      {"12.50", false, 2, true, 4, 4, Qt::Key_Backspace, "12.00"},
      {"12.50", false, 2, true, 3, 3, Qt::Key_Backspace, "12.50"},
      {"0.5", true, 0, true, 1, 2, Qt::Key_Delete, "5"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Start) + " " + std::to_string(c.SelStart));
    TEditForm f;
    f.Number(c.Start, c.Free, c.Decimals);
    f.Edit->SetAllowNull(c.AllowNull);
    f.Edit->SetText(c.Start);
    f.Edit->SetSel(c.SelStart, c.SelEnd);
    f.Key(c.Key);
    EXPECT_EQ(f.Edit->GetText(), c.Text);
  }
}

TEST(PqEditNumber, PasteCutAndClear) {
  TEditForm f;
  // The range is 0 to 100, which the pasting of 5000 further down relies on.
  f.Number("15", true, 0, 0, 100);
  f.Edit->SelectAll();
  QApplication::clipboard()->setText("42");
  f.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Edit->GetText(), "42");
  EXPECT_EQ(f.Edit->GetAsInteger(), 42);

  // No part of this is a number, so even the selected text is not removed.
  QApplication::clipboard()->setText("abc");
  f.Edit->SelectAll();
  f.Edit->PasteFromClipboard();
  EXPECT_EQ(f.Edit->GetText(), "42");

  QApplication::clipboard()->setText("1.5"); // a second point is refused
  f.Edit->SetText("2.5");
  // The caret stands at the end of 2.5 with nothing selected, so the pasted text would be joined
  // to it as 2.51.5.
  f.Edit->SetSelStart(3);
  f.Edit->PasteFromClipboard();
  EXPECT_EQ(f.Edit->GetText(), "2.5");

  QApplication::clipboard()->setText("5000"); // above the range: lands on the bound
  f.Edit->SelectAll();
  f.Edit->PasteFromClipboard();
  EXPECT_EQ(f.Edit->GetText(), "100");

  // Takes the two zeros out of 100. Unlike a date, a number may be cut in part, and its value
  // becomes 1 at once.
  f.Edit->SetSel(1, 3);
  f.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "00");
  EXPECT_EQ(f.Edit->GetText(), "1");
  EXPECT_EQ(f.Edit->GetAsInteger(), 1);

  // undo brings the last typed change back
  f.Edit->Undo();
  EXPECT_EQ(f.Edit->GetText(), "100");
  EXPECT_EQ(f.Edit->GetAsInteger(), 100);

  // Removing the 1 of 100 leaves 00, which is shown as 0.
  f.Edit->SetSel(0, 1);
  f.Edit->ClearSelection();
  EXPECT_EQ(f.Edit->GetText(), "0");
}

TEST(PqEditNumber, OptionsAndFormatting) {
  TEditForm f;
  f.Number("1.5");
  auto& o = f.Edit->NumberOptions();
  EXPECT_EQ(o.FormatNumber(), "1.5");
  o.SetFreeNumber(false);
  o.SetDecimalLen(2);
  EXPECT_EQ(o.FormatNumber(), "1.50");
  // The fixed length of 2 is a minimum for this function: 1.234 keeps its third decimal, while
  // -0.5 is filled up to -0.50.
  o.SetSaveNumber(1.234);
  EXPECT_EQ(o.FormatNumber(), "1.234");
  o.SetSaveNumber(-0.5);
  EXPECT_EQ(o.FormatNumber(), "-0.50");

  // Accepted although the maximum is 0, since 0 sets no upper limit here.
  o.SetMinNumber(5);
  EXPECT_EQ(o.GetMinNumber(), 5);
  // 3 is below the minimum of 5 and is refused, so the maximum stays 0; 10 is taken.
  o.SetMaxNumber(3);
  EXPECT_EQ(o.GetMaxNumber(), 0);
  o.SetMaxNumber(10);
  EXPECT_EQ(o.GetMaxNumber(), 10);

  QString t = "50";
  // The text is corrected in place: 50 is brought down to the maximum and written with two
  // decimals. True means the text could be read as a number, not that it was in range.
  EXPECT_TRUE(o.RangeCheck(t));
  EXPECT_EQ(t, "10.00");
  t = "x";
  EXPECT_FALSE(o.RangeCheck(t));

  // The fraction is cut off toward zero, so -2.7 gives -2 and not -3. The value is taken although
  // the range is now 5 to 10.
  f.Edit->SetAsFloat(-2.7);
  EXPECT_EQ(f.Edit->GetAsInteger(), -2);
  // Large values are written out in full, without an exponent.
  EXPECT_EQ(TPqNumberFun::FloatToPlainText(1e20), "100000000000000000000");
  // In binary the sum is slightly more than 0.3; the tiny remainder must not show.
  EXPECT_EQ(TPqNumberFun::FloatToPlainText(0.1 + 0.2), "0.3");
}

// ---- the control ----

TEST(PqEdit, DataTypeSwitchRereadsTheText) {
  TEditForm f;
  f.Edit->SetText("abc");
  // "abc" is no number, so the switch leaves the edit empty; 12.5 below can be read and stays.
  f.Edit->SetDataType(pedtNumber);
  EXPECT_EQ(f.Edit->GetText(), "");
  f.Edit->SetDataType(pedtString);
  f.Edit->SetText("12.5");
  f.Edit->SetDataType(pedtNumber);
  EXPECT_EQ(f.Edit->GetText(), "12.5");
  EXPECT_DOUBLE_EQ(f.Edit->GetAsFloat(), 12.5);
  // Serial dates count days from 30 December 1899, so 12 leads to 11 January 1900. The half day is
  // the time, which this string does not show.
  f.Edit->SetDataType(pedtDate);
  EXPECT_EQ(f.Edit->GetAsString(), "1900-01-11"); // 12.5 as a serial date
}

TEST(PqEdit, KeyRoutingByType) {
  for (TPqEditDataType Type : {pedtString, pedtDate, pedtNumber}) {
    SCOPED_TRACE(int(Type));
    TEditForm f;
    f.Edit->SetDataType(Type);
    std::vector<Word> Downs;
    std::vector<ushort> Presses;
    f.Edit->OnKeyDown = [&](TObject*, Word& k, TShiftState) {
      // The Ctrl+Enter step can send a key down for Ctrl itself, which is left out of the list.
      if (k != VK_CONTROL) Downs.push_back(k);
    };
    f.Edit->OnKeyPress = [&](TObject*, QChar& k) { Presses.push_back(k.unicode()); };
    f.Keys("1");
    f.Key(Qt::Key_Return, Qt::ControlModifier);
    f.Key(Qt::Key_Escape);
    f.Key(Qt::Key_Delete);
    if (Type == pedtString) {
      // In a plain text edit Delete reaches the handler as a key down. It makes no character, so
      // the presses end with 27 for Esc.
      EXPECT_EQ(Downs, (std::vector<Word>{'1', VK_RETURN, VK_ESCAPE, VK_DELETE}));
      EXPECT_EQ(Presses, (std::vector<ushort>{'1', 13, 27}));
    } else {
      // printable keys are used up by the type's editor: the handler sees #0
      EXPECT_EQ(Downs, (std::vector<Word>{VK_RETURN, VK_ESCAPE}));
      EXPECT_EQ(Presses, (std::vector<ushort>{0, 13, 27}));
    }
  }
}

TEST(PqEdit, EscReachesTheDialogAndEnterAsTabMovesOn) {
  // A real dialog is needed here, since the last step checks that Esc closes it.
  QDialog Dlg;
  auto* l = new QVBoxLayout(&Dlg);
  auto* Edit = new TPqEdit(&Dlg);
  auto* Next = new QLineEdit(&Dlg);
  l->addWidget(Edit);
  l->addWidget(Next);
  Dlg.show();
  QApplication::setActiveWindow(&Dlg);
  Edit->setFocus();
  QApplication::processEvents();

  Edit->EnterAsTab = true;
  int Modified = 0, Calls = 0;
  Edit->OnModifyed = [&](TObject*, bool Has) {
    ++Calls;
    // Has adds 1 when true and 0 when false, so Modified counts just the reports of a real change.
    Modified += Has;
  };
  QTest::keyClicks(Edit, "ab");
  QTest::keyClick(Edit, Qt::Key_Return);
  // The move to the next control is posted, as the dialog manager's message is.
  WaitUntil([&] { return Next->hasFocus(); });
  EXPECT_TRUE(Next->hasFocus());
  EXPECT_EQ(Modified, 1);
  EXPECT_GE(Calls, 1);

  // Enter moved the focus away; Esc has to be pressed in the edit again.
  Edit->setFocus();
  QApplication::processEvents();
  bool Rejected = false;
  QObject::connect(&Dlg, &QDialog::rejected, [&] { Rejected = true; });
  QTest::keyClick(Edit, Qt::Key_Escape);
  // The edit must pass Esc on instead of using it up, or the dialog would not close from this
  // field.
  EXPECT_TRUE(Rejected);
}

TEST(PqEdit, ModifiedFlagAndUndo) {
  TEditForm f;
  f.Edit->SetText("x");
  f.Edit->SetSelStart(1);
  bool Reported = false;
  f.Edit->OnModifyed = [&](TObject*, bool Has) { Reported = Has; };
  f.Keys("ab");
  EXPECT_TRUE(f.Edit->GetAlreadyModify());
  // Leaving the edit reports the change and then clears the flag, so the next typing starts a new
  // change.
  f.Next->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(Reported);
  EXPECT_FALSE(f.Edit->GetAlreadyModify());

  f.Edit->setFocus();
  QApplication::processEvents();
  f.Keys("c");
  // Clearing the flag by hand also restores the text: it goes back to x, with neither the c nor
  // the earlier ab.
  f.Edit->SetAlreadyModify(false); // the typing is taken back
  EXPECT_EQ(f.Edit->GetText(), "x");
  EXPECT_FALSE(f.Edit->GetAlreadyModify());
}

TEST(PqEdit, ReadOnlyTypedEditIgnoresKeys) {
  TEditForm f;
  f.Number("12");
  // Set after the number, so that the start value is in place before the edit is locked.
  f.Edit->SetReadOnly(true);
  f.Edit->SetSelStart(2);
  f.Keys("3");
  f.Key(Qt::Key_Backspace);
  f.Key(Qt::Key_Delete);
  EXPECT_EQ(f.Edit->GetText(), "12");
}

TEST(PqEdit, InputMethodTextGoesThroughTheTypeRules) {
  TEditForm f;
  f.Number("");
  QInputMethodEvent Commit;
  Commit.setCommitString(QString::fromUtf8("1가2"));
  // Sent to the inner editor, where input methods deliver their text. No key events are involved,
  // yet the type rules must apply: 1 and 2 are kept and 가 is dropped.
  QApplication::sendEvent(f.Edit->Editor(), &Commit);
  EXPECT_EQ(f.Edit->GetText(), "12");
  EXPECT_EQ(f.Edit->GetAsInteger(), 12);
}

TEST(PqEdit, WindowMadeAgainInsideItsOwnKeyHandler) {
  TEditForm f;
  // F1 switches between one line and many, which replaces the inner editor while that editor is
  // still handling the key. The old one must therefore outlive its own event.
  f.Edit->OnKeyDown = [&](TObject*, Word& k, TShiftState) {
    if (k == VK_F1) f.Edit->SetCanMultiLine(!f.Edit->GetCanMultiLine());
  };
  f.Edit->SetText("kept");
  f.Key(Qt::Key_F1);
  QApplication::processEvents();
  ASSERT_NE(f.Edit->MemoEditor(), nullptr);
  EXPECT_EQ(f.Edit->GetText(), "kept");
  // processEvents does not carry out deferred deletions here, so they are sent by hand. The old
  // editor is then really gone before the next key.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  f.Key(Qt::Key_F1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Back in one-line mode; the text has survived both changes.
  ASSERT_NE(f.Edit->LineEditor(), nullptr);
  EXPECT_EQ(f.Edit->GetText(), "kept");
}

TEST(PqEdit, MultiLineKeepsTextAndTypes) {
  TEditForm f;
  f.Edit->SetText("first");
  f.Edit->SetCanMultiLine(true);
  ASSERT_NE(f.Edit->MemoEditor(), nullptr);
  EXPECT_EQ(f.Edit->GetText(), "first");
  f.Edit->SetSelStart(5);
  // In multi-line mode Enter starts a new line, which GetText returns as a single \n.
  f.Key(Qt::Key_Return);
  f.Keys("second");
  EXPECT_EQ(f.Edit->GetText(), "first\nsecond");
  // Changing the alignment must keep both lines of the text.
  f.Edit->SetAlignment(taRightJustify);
  EXPECT_EQ(f.Edit->GetText(), "first\nsecond");
  f.Edit->SetCanMultiLine(false);
  ASSERT_NE(f.Edit->LineEditor(), nullptr);
  // The alignment set in multi-line mode carries over to the new one-line editor. The mask leaves
  // out the vertical bits, which do not matter here.
  EXPECT_EQ(f.Edit->LineEditor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(PqEdit, UndoRestoresTheValueThatWasShown) {
  // Typing, pasting and deleting: undo brings back the text and the value behind it together,
  // and the next key edits that value rather than one never shown.
  {
    TEditForm f;
    f.Date("yyyy-MM-dd", Date(2024, 3, 5));
    f.Edit->SetSelStart(5);
    // The month would be 13, so it restarts as 01: one key changes both digits, and undo must
    // bring both back.
    f.Keys("1");
    ASSERT_EQ(f.Edit->GetText(), "2024-01-05");
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Edit->GetText(), "2024-03-05");
    EXPECT_EQ(f.Edit->GetAsString(), "2024-03-05");
    EXPECT_EQ(f.Edit->GetAsDateTime(), Date(2024, 3, 5));
    f.Edit->SetSelStart(8);
    // Day 05 becomes 25 in March. Had the saved date stayed at January, the text would show
    // 2024-01-25.
    f.Keys("2");
    EXPECT_EQ(f.Edit->GetText(), "2024-03-25");
    // undoing the undo brings the typed day back with its value
    f.Edit->Undo();
    EXPECT_EQ(f.Edit->GetAsString(), "2024-03-05");
    f.Edit->Undo();
    EXPECT_EQ(f.Edit->GetText(), "2024-03-25");
    EXPECT_EQ(f.Edit->GetAsString(), "2024-03-25");
  }
  {
    TEditForm f;
    f.Date("yyyy-MM-dd", Date(2024, 3, 5));
    QApplication::clipboard()->setText("2030-07-08");
    // Selecting everything makes the paste replace the whole date, so undo has to restore all
    // three fields.
    f.Edit->SelectAll();
    f.Edit->PasteFromClipboard();
    ASSERT_EQ(f.Edit->GetAsString(), "2030-07-08");
    f.Edit->Undo();
    EXPECT_EQ(f.Edit->GetText(), "2024-03-05");
    EXPECT_EQ(f.Edit->GetAsString(), "2024-03-05");
  }
  {
    TEditForm f;
    f.Number("12");
    // The caret goes behind the 2, so the key makes 123.
    f.Edit->SetSelStart(2);
    f.Keys("3");
    ASSERT_EQ(f.Edit->GetAsFloat(), 123);
    f.Edit->Undo();
    EXPECT_EQ(f.Edit->GetText(), "12");
    // The number behind the text must go back too, or later arithmetic would still use 123.
    EXPECT_EQ(f.Edit->GetAsFloat(), 12);
  }
}
