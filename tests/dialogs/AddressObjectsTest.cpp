// The zip-code box's side of an address run: the kinds and texts the dialog's choices ask for, the
// range it offers, the dialog filled from a label's objects, the address book's fields and backups.
#include "dialogs/AddressObjects.h"
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/ZipBoxForm.h"
#include "shapes/BoxShapes.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row of the parts table. The six flags go to the dialog's check boxes, and Expected is
// compared as a whole vector, so the order of the parts counts as much as their texts.
struct TChoice {
  const char* Name;
  bool Address, Split, Office, Person, Zip, Bar;
  const char* Addr1;
  const char* Addr2;
  std::vector<TAddressPart> Expected;
};

} // namespace

TEST(AddressObjects, PartsFollowTheDialogChoices) {
  TTempProgramFolder folder;
  const std::vector<TChoice> cases = {
      {"everything, split",
       true,
       true,
       true,
       true,
       true,
       true,
       " 서울 종로구 ",
       " 3층 ",
       {{u'A', "서울 종로구"},
        {u'B', "3층"},
        {u'C', "태그웰"},
        {u'D', "홍길동"},
        {u'E', "031-54"},
        {u'F', " 031-54 "}}},
      {"joined address", true, false, false, false, false, false, "서울", "3층", {{u'A', "서울 3층"}}},
      {"empty second line still made",
       true,
       true,
       false,
       false,
       false,
       false,
       "서울",
       "  ",
       {{u'A', "서울"}, {u'B', ""}}},
      {"no first line, no address at all", true, true, false, false, false, false, "  ", "3층", {}},
      {"address not chosen", false, false, true, false, false, false, "서울", "3층", {{u'C', "태그웰"}}},
  };
  // A new TZipBox for each case keeps the ticks and texts of one row from reaching the next.
  for (const TChoice& c : cases) {
    SCOPED_TRACE(c.Name);
    TZipBox box;
    box.Addr1Edit->setText(QString::fromUtf8(c.Addr1));
    box.Addr2Edit->setText(QString::fromUtf8(c.Addr2));
    // Company and zip code are padded with spaces on purpose. Parts C and E must come back
    // trimmed, while the barcode part F must keep " 031-54 " exactly as typed.
    box.txtOffice->setText(" 태그웰 ");
    box.txtName->setText("홍길동");
    box.txtZipcode->setText(" 031-54 ");
    box.chkInsADD->setChecked(c.Address);
    box.chkAddDevide->setChecked(c.Split);
    box.chkInsOffice->setChecked(c.Office);
    box.chkInsName->setChecked(c.Person);
    box.chkInsZipcode->setChecked(c.Zip);
    box.chkInsZipBar->setChecked(c.Bar);
    EXPECT_EQ(AddressParts(box), c.Expected);
  }

  // Boxes and barcode are made for an empty zip code too; company and name are not made empty.
  TZipBox box;
  // No other choice is set here, so the E part in the result rests on the state a new box starts
  // with, not on a tick made by the test.
  box.chkInsZipBar->setChecked(true);
  EXPECT_EQ(AddressParts(box), (std::vector<TAddressPart>{{u'E', ""}, {u'F', ""}}));
}

// Gives the page-based test below a suite name of its own; the Page it fills comes from
// TOnePageTest.
class AddressObjectPage : public TOnePageTest {};

TEST(AddressObjects, RangeFromTheDialogAndItsSetUp) {
  TTempProgramFolder folder;
  TZipBox box;
  // 21 labels on each of 3 pages make 63 in all, the highest label number the range boxes may
  // reach.
  constexpr int perSheet = 21, pages = 3;
  box.Addr1Edit->setText("서울 종로구");
  // The page index counts from 0 while labels count from 1. Page index 1 therefore starts at 1 *
  // 21 + 1 = 22 and ends at 2 * 21 = 42.
  SetUpZipBox(box, perSheet, 1, pages);
  EXPECT_EQ(box.Default, "서울 종로구");
  EXPECT_TRUE(box.SelPageAll->isChecked()) << "offered last, after the spin boxes checked theirs";
  EXPECT_EQ(box.SheetEdit->value(), 22);
  EXPECT_EQ(box.RangeEdit1->value(), 22);
  EXPECT_EQ(box.RangeEdit3->maximum(), 63);
  EXPECT_EQ(AddressRange(box, perSheet, 1, pages), (TAddressRange{22, 42}));

  box.AllCaption->setChecked(true);
  EXPECT_EQ(AddressRange(box, perSheet, 1, pages), (TAddressRange{1, 63}));
  // No radio button is clicked; the new value alone must switch the choice to the single label. It
  // has to differ from the 22 already shown, since a spin box signals nothing when its value stays
  // the same.
  box.SheetEdit->setValue(30);
  EXPECT_EQ(AddressRange(box, perSheet, 1, pages), (TAddressRange{30, 30}));
  // RangeEdit1 is the first label and RangeEdit2 a count, not an end: 4 + 18 - 1 = 21.
  box.RangeEdit1->setValue(4);
  box.RangeEdit2->setValue(18);
  EXPECT_TRUE(box.RangeCaption->isChecked());
  EXPECT_EQ(AddressRange(box, perSheet, 1, pages), (TAddressRange{4, 21}));
}

TEST_F(AddressObjectPage, EditingFillsTheDialogFromTheLabelOfTheSelectedObject) {
  // Puts a square with the given index name and text on the page. In a name such as ZipcodeB7 the
  // letter is the kind of part and the digits after it are the label number.
  auto add = [&](const QString& Name, const QString& Text) {
    auto* s = new TSquare(Page);
    s->SetIndexName(Name);
    s->FirstTextCell()->SetText(Text);
    Page->AddObject(s);
    return s;
  };
  // The second line comes before the first on the page; the split must still show.
  add("ZipcodeB7", "3층");
  add("ZipcodeA7", "서울 종로구");
  TSquare* company = add("ZipcodeC7", "태그웰");
  // Label 17 also ends in 7, so a lookup that compared just the end of the name would wrongly take
  // this text as the name for label 7.
  add("ZipcodeD17", "다른 라벨");
  TSquare* zip = add("ZipcodeE7", "03154");
  zip->SetZipPanelColor(4);
  TSquare* other = add("ZipcodeA8", "부산");
  // It gets no index name, so it can be selected without counting as an address object.
  auto* plain = new TSquare(Page);
  Page->AddObject(plain);

  TZipBox box;
  SetUpZipBox(box, 21, 0, 1);
  // The selection grows through the test. This object stays selected ahead of the two address
  // objects added later, so the second call has to pass over it to reach label 7.
  Page->AddSelected(plain);
  EXPECT_FALSE(FillZipBoxFromObjects(box, *Page)) << "no address object selected";
  // A call that finds nothing must leave the range choice as SetUpZipBox made it.
  EXPECT_TRUE(box.SelPageAll->isChecked());

  Page->AddSelected(company);
  Page->AddSelected(other);
  // Of label 7 just the company is selected. The address lines, zip code and colour must be
  // gathered from the unselected objects on the page that carry the same label number.
  ASSERT_TRUE(FillZipBoxFromObjects(box, *Page));
  EXPECT_TRUE(box.SheetCaption->isChecked());
  EXPECT_EQ(box.SheetEdit->value(), 7) << "the first address object in selection order decides";
  EXPECT_EQ(box.txtOffice->text(), "태그웰");
  EXPECT_EQ(box.Addr1Edit->text(), "서울 종로구");
  EXPECT_EQ(box.Addr2Edit->text(), "3층");
  EXPECT_EQ(box.txtZipcode->text(), "03154");
  EXPECT_EQ(box.cbZipColor->ColorIndex(), 4);
  EXPECT_TRUE(box.txtName->text().isEmpty()) << "label 17's name is not label 7's";
  // The ticks follow the parts that exist: label 7 has A, B, C and E, but neither D nor F.
  EXPECT_TRUE(box.chkInsOffice->isChecked() && box.chkInsADD->isChecked() && box.chkAddDevide->isChecked() &&
              box.chkInsZipcode->isChecked());
  EXPECT_FALSE(box.chkInsName->isChecked() || box.chkInsZipBar->isChecked());
}

TEST(AddressObjects, AddressBookFieldsFollowTheSampleOrTheDefaultList) {
  const QString field = QStringLiteral("이름,전화번호,주소1,주소2,우편번호,직장명,부서,직위,존칭");
  bool zipBar = false;
  // The default lists, and a list without a comma naming one field.
  EXPECT_EQ(AddressBookChosenFields(nullptr, false, QStringLiteral("주소1,주소2,이름,우편번호"), &zipBar),
            (QStringList{"주소1", "주소2", "이름", "우편번호"}));
  // The list passed in names one field, yet five English names come back, so with this flag the
  // list does not decide the result.
  EXPECT_EQ(AddressBookChosenFields(nullptr, true, QStringLiteral("주소1"), &zipBar),
            (QStringList{"Address1", "Address2", "Company", "Name", "Zipcode"}));
  EXPECT_EQ(AddressBookChosenFields(nullptr, false, QStringLiteral("이름"), &zipBar), QStringList{"이름"});

  // A sample names its kinds in its order; its barcode asks for the zip-code barcode.
  std::vector<TSampleSlot> sample(3);
  sample[0].Index = "D";
  sample[1].Index = "F";
  sample[2].Index = "A";
  // Three slots give two fields: D and A turn into names in slot order, while F adds none and sets
  // zipBar instead.
  EXPECT_EQ(AddressBookChosenFields(&sample, true, QString(), &zipBar), (QStringList{"이름", "주소1"}));
  EXPECT_TRUE(zipBar);

  // The rest of the list, in order, each once; letter case ignored.
  EXPECT_EQ(AddressBookOtherFields(field, {"이름", "주소1", "주소2", "우편번호"}),
            (QStringList{"전화번호", "직장명", "부서", "직위", "존칭"}));
  // The chosen "name" removes both Name and NAME, and the trailing comma must not produce an empty
  // field.
  EXPECT_EQ(AddressBookOtherFields(QStringLiteral("Name,Tel,NAME,Zip,"), {"name"}),
            (QStringList{"Tel", "Zip"}));
}

TEST(AddressObjects, BackupNamesCarryTheDocumentTheReasonAndTheMinute) {
  QTemporaryDir dir;
  // The time is handed in rather than read from the clock, so the expected names are fixed.
  const QDateTime at(QDate(2026, 3, 9), QTime(8, 5));
  // Without a document path the name begins with the reason, with no leading dash.
  EXPECT_EQ(QFileInfo(BackupDocumentName(dir.path(), QString(), "ZipDlgSave", at)).fileName(),
            QStringLiteral("ZipDlgSave(26.03.09.08.05).bkd"));
  const QString named = BackupDocumentName(dir.path(), "/home/u/발송목록.tgw", "ZipDlgSave", at);
  EXPECT_EQ(QFileInfo(named).fileName(), QStringLiteral("발송목록-ZipDlgSave(26.03.09.08.05).bkd"));
  // Opening for writing creates the file, which makes the name taken. Without this line the next
  // call would have no reason to add "-2".
  QFile(named).open(QIODevice::WriteOnly);
  EXPECT_EQ(QFileInfo(BackupDocumentName(dir.path(), "/home/u/발송목록.tgw", "ZipDlgSave", at)).fileName(),
            QStringLiteral("발송목록-ZipDlgSave(26.03.09.08.05)-2.bkd"));
}

// The Korean address book starts with its address fields ticked, as the English one does.
TEST(AddressBookFields, TheShippedListTicksTheAddressFieldsInBothLanguages) {
  TTempProgramFolder folder;
  const QString list =
      ReadIniValue(QStringLiteral("Label"), QStringLiteral("CreateField"), QStringLiteral("CField"));
  // A null barcode flag is accepted when there is no sample.
  EXPECT_EQ(AddressBookChosenFields(nullptr, false, list, nullptr),
            (QStringList{"주소1", "주소2", "직장명", "이름", "우편번호"}));
  EXPECT_EQ(AddressBookChosenFields(nullptr, true, list, nullptr).size(), 5);
}
