// Box shapes in documents: created by their class name, saved and reopened byte for byte, undone,
// and damaged records that end in a message.
#include "ShapeFixtures.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/DocumentFile.h"
#include "document/Store.h"

#include <gtest/gtest.h>

namespace {
// The undo test compares whole records made here rather than single fields, so a difference in
// whatever the control saves shows up.
QByteArray Record(TPqControl& Obj) {
  TMemoryStream s;
  TPqWriterStream w(s);
  Obj.SaveToStream(w, 0);
  return s.Bytes();
}
QByteArray SaveDocument(TPqCustomReportPmm& R) {
  TMemoryStream s;
  SaveDocumentToStream(R, s);
  return s.Bytes();
}
} // namespace

TEST(ShapeKinds, RegisteredUnderTheirClassNamesInTheOneTable) {
  RegisterKindsOnce();
  const struct {
    const char* Id;
    const char* Caption;
  } kinds[] = {{"TSquare", "Action"}, {"TRhomb", "Decision"}, {"TOval", "Terminal"}};
  TShapePage f;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Id);
    // The table is searched by the lower-case id, while the created object's ClassName keeps its
    // capitals.
    TRegDControl* reg = RegDControls().FindByID(QString::fromLatin1(k.Id).toLower());
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->Caption, QString::fromLatin1(k.Caption));
    EXPECT_EQ(reg->Category, QStringLiteral("Flowchart"));
    std::unique_ptr<TPqControl> obj = reg->DControlClass->Create(f.Page);
    EXPECT_EQ(obj->ClassName(), QString::fromLatin1(k.Id));
    EXPECT_NE(dynamic_cast<TFlowBlock*>(obj.get()), nullptr);
  }
  // They take their places in the program's one order, after the lines and the polygon.
  QStringList ids;
  for (int i = 0; i < RegDControls().Count(); ++i)
    ids << RegDControls().Items(i)->DControlID;
  const qsizetype bezier = ids.indexOf(QStringLiteral("TBezier"));
  ASSERT_GE(bezier, 0);
  qsizetype last = bezier;
  for (const char* id : {"TPolygon", "TTriangle", "TSquare", "TRhomb", "TOval"}) {
    // A missing id gives index -1, which is not above last, so the same comparison catches both a
    // wrong order and an absent kind.
    const qsizetype at = ids.indexOf(QString::fromLatin1(id));
    EXPECT_GT(at, last) << id;
    last = at;
  }
}

TEST(ShapeDocument, EveryStyleAndAngleReopensToTheSameBytes) {
  TShapePage f;
  f.Report.Store->StopStore = true;
  const double angles[] = {0, 30, 90};
  int n = 0;
  // Ten styles, three angles and three kinds give 90 shapes, with the kind changing fastest.
  // Number 13 is a TRhomb at 30 degrees in style 1, in column 4 of row 1: TRect(380, 90, 450,
  // 140).
  for (int style = ffsSolid; style <= ffsTriple; ++style)
    for (double angle : angles)
      for (int kind = 0; kind < 3; ++kind) {
        const TRect b(20 + (n % 9) * 90, 20 + (n / 9) * 70, 90 + (n % 9) * 90, 70 + (n / 9) * 70);
        const auto st = static_cast<TfrxFrameStyle>(style);
        // The casts give the branches of the conditional one common type; pointers to three
        // sibling classes have none.
        TFlowBlock* s = kind == 0   ? static_cast<TFlowBlock*>(f.Add<TSquare>(b, angle, st, 4))
                        : kind == 1 ? static_cast<TFlowBlock*>(f.Add<TRhomb>(b, angle, st, 4))
                                    : static_cast<TFlowBlock*>(f.Add<TOval>(b, angle, st, 4));
        s->FirstTextCell()->SetText(QStringLiteral("상자 %1").arg(n));
        s->Color = 0xE0F0FF;
        ++n;
      }
  f.Report.Store->StopStore = false;
  const QByteArray first = SaveDocument(f.Report);

  TTestReport other;
  TMemoryStream in(first);
  LoadDocumentFromStream(other, in);
  ASSERT_EQ(other.GetPages()->Count(), 1);
  TPqPage* page = other.GetPages()->GetPage(0);
  ASSERT_EQ(page->Count(), 90);
  const char* names[] = {"TSquare", "TRhomb", "TOval"};
  // The index is decoded in the nesting order of the loops above: i % 3 is the kind, (i / 3) % 3
  // the angle and i / 9 the style. Changing that nesting means changing these expressions too.
  for (int i = 0; i < 90; ++i) {
    auto* s = dynamic_cast<TFlowBlock*>(page->GetObj(i));
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(s->ClassName(), QString::fromLatin1(names[i % 3]));
    EXPECT_EQ(s->Frame->GetStyle(), i / 9) << i;
    EXPECT_EQ(s->GetAngle(), angles[(i / 3) % 3]) << i;
    EXPECT_EQ(s->FirstTextCell()->GetText(), QStringLiteral("상자 %1").arg(i));
  }
  // Comparing bytes also covers stored properties that the loop does not read back, such as the
  // bounds and the colour.
  EXPECT_EQ(SaveDocument(other), first);
}

TEST(ShapeDocument, UndoPutsTheWholeShapeBack) {
  TShapePage f;
  TRhomb* rh = f.Add<TRhomb>(TRect(30, 40, 230, 140), 30, ffsDouble2, 9);
  const QByteArray before = Record(*rh);
  TPqStoreMgr entry;
  // The entry has to be filled before the edits, because it holds the state that ApplyStoreItem
  // puts back.
  rh->StoreData(entry, QStringLiteral("Update"), 0, true, true);
  ASSERT_NE(entry.UndoData, nullptr);
  rh->Frame->SetStyle(ffsTriple);
  rh->SetBounds(0, 0, 10, 10);
  rh->SetAngle(90);
  // Without this check the test would also pass if the edits had not reached the record at all.
  ASSERT_NE(Record(*rh), before);
  f.Report.ApplyStoreItem(entry, *entry.UndoData);
  EXPECT_EQ(Record(*rh), before);
  EXPECT_EQ(rh->Frame->GetStyle(), ffsDouble2);
}

TEST(ShapeDocument, DamagedShapeRecordsEndInAMessage) {
  TShapePage f;
  f.Add<TSquare>(TRect(10, 10, 110, 60), 0, ffsTriple, 6)->FirstTextCell()->SetText(QStringLiteral("둘"));
  f.Add<TOval>(TRect(10, 80, 110, 130), 30, ffsDouble, 6);
  TMemoryStream plain;
  SaveDocumentToStream(f.Report, plain);
  TMemoryStream inflated;
  plain.SetPosition(0);
  // The cuts are made in the inflated body and each piece is compressed again. The compressed
  // layer stays intact that way, and the refusal has to come from reading the document itself.
  TPqZlibStream::DecompressionTo(plain, inflated);
  const QByteArray body = inflated.Bytes();
  {
    // The uncut body takes the same way through compression first, which shows that repacking
    // alone does not make a load fail.
    TTestReport whole;
    TMemoryStream copy;
    copy.WriteBuffer(body.constData(), body.size());
    TPqZlibStream::Compress(copy, pclDefault);
    copy.SetPosition(0);
    LoadDocumentFromStream(whole, copy);
    ASSERT_EQ(whole.GetPages()->GetPage(0)->Count(), 2);
  }
  // Every cut of the document is refused with an exception, and the document being opened into
  // stays as it was.
  for (int cut = 8; cut < body.size(); cut += 7) {
    TMemoryStream damaged;
    damaged.WriteBuffer(body.constData(), cut);
    TPqZlibStream::Compress(damaged, pclDefault);
    damaged.SetPosition(0);
    // Each cut gets a new report, so the page count of zero below speaks for this one failed load.
    TTestReport other;
    EXPECT_THROW(LoadDocumentFromStream(other, damaged), Exception) << cut;
    EXPECT_EQ(other.GetPages()->Count(), 0);
  }
}
