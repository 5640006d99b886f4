/*
 * Exercises a text effect with its shadow, gradual and texture parts, the parameter holder that
 * carries one, and the host control that repaints when they change. Many of the tests count
 * callbacks or repaints, since a setter is expected to notify only when the stored value really
 * changes, and a part's change travels on to the effect's callback only while that part is
 * enabled. The rest cover clamping, copying, the INI round trip, label names and undo blocks.
 * Tests that touch settings on disk first create a temporary program folder and work inside its
 * lifetime.
 */
#include "document/text/TextEffects.h"
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "document/Store.h"
#include "document/text/AAHostControl.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(TextEffects, Defaults) {
  // Both arguments may be null: an effect works with no owner and no change callback.
  TAAEffect e(nullptr, nullptr);
  EXPECT_EQ(e.GetAlpha(), 100);
  EXPECT_EQ(e.GetBlur(), 0);
  EXPECT_FALSE(e.GetEOutline());
  EXPECT_EQ(e.GetAngle(), 0.0);
  EXPECT_FALSE(e.Shadow().GetAEnabled());
  EXPECT_EQ(e.Shadow().GetBlur(), 80);
  EXPECT_EQ(e.Shadow().GetAlpha(), 100);
  EXPECT_EQ(e.Shadow().GetColor(), 0x808080);
  EXPECT_EQ(e.Shadow().GetOffsetX(), 2);
  EXPECT_EQ(e.Shadow().GetOffsetY(), 2);
  EXPECT_EQ(e.Gradual().GetStyle(), gsLeftToRight);
  EXPECT_EQ(e.Gradual().GetBeginColor(), 0xFFFFFF);
  EXPECT_EQ(e.Gradual().GetEndColor(), 0);
  EXPECT_EQ(e.Texture().GetMode(), tmStretched);
  EXPECT_EQ(e.Texture().GetPicture(), nullptr);
  TCustomParam p(nullptr, nullptr, nullptr);
  EXPECT_EQ(p.GetEQuality(), aqHigh);
  EXPECT_FALSE(p.GetWordWrap());
}

TEST(TextEffects, ChangesReachTheHolderOnlyFromEnabledParts) {
  int changes = 0;
  // The counter sits in the holder's callback, so each step proves that a change made on the
  // effect or one of its parts travels up through the holder.
  TCustomParam p(nullptr, nullptr, [&](TObject*) { ++changes; });
  TAAEffect& e = p.FontEffect();
  e.SetAlpha(50);
  EXPECT_EQ(changes, 1);
  e.SetAlpha(50); // unchanged
  EXPECT_EQ(changes, 1);
  e.Shadow().SetColor(clRed); // shadow is off: nothing passes on
  e.Gradual().SetStyle(gsCenterToTB);
  e.Texture().SetMode(tmTiled);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(e.Shadow().GetColor(), clRed); // but the value is kept
  // Enabling is itself passed on, so the new state decides, not the old one. The three changes
  // made while the parts were off are not delivered late: the count goes from 1 to 2.
  e.Shadow().SetAEnabled(true);
  EXPECT_EQ(changes, 2);
  e.Shadow().SetOffsetX(-5);
  EXPECT_EQ(changes, 3);
  e.Shadow().SetAEnabled(false); // once off, not even that is passed on
  EXPECT_EQ(changes, 3);
  // Two identical calls add one notification, taking the count from 3 to 4.
  e.SetAngle(12.5);
  e.SetAngle(12.5);
  EXPECT_EQ(changes, 4);
}

TEST(TextEffects, SettersKeepValuesInTheirRanges) {
  TAAEffect e(nullptr, nullptr);
  // Out-of-range values are pulled to the nearest limit, not rejected: alpha 250 becomes 100,
  // noise -4 becomes 0, and the offsets -100 and 21 become -20 and 20.
  e.SetAlpha(250);
  e.SetENoise(-4);
  e.Shadow().SetOffsetX(-100);
  e.Shadow().SetOffsetY(21);
  EXPECT_EQ(e.GetAlpha(), 100);
  EXPECT_EQ(e.GetENoise(), 0);
  EXPECT_EQ(e.Shadow().GetOffsetX(), -20);
  EXPECT_EQ(e.Shadow().GetOffsetY(), 20);
}

TEST(TextEffects, AssignCopiesEverySettingAndThePicture) {
  TAAEffect a(nullptr, nullptr), b(nullptr, nullptr);
  // Values are chosen to differ from the defaults, such as alpha 40 against 100, so a setting that
  // Assign skipped would show up in b.
  a.SetAlpha(40);
  a.SetBlur(7);
  a.SetEOutline(true);
  a.SetENoise(9);
  a.SetESpray(3);
  a.SetAngle(-30);
  a.SetEaHMirror(true);
  a.SetEaVMirror(true);
  a.Shadow().SetAEnabled(true);
  a.Shadow().SetOffsetY(-4);
  a.Gradual().SetAEnabled(true);
  a.Gradual().SetEndColor(clBlue);
  a.Texture().SetMode(tmCenter);
  TPicture pic;
  pic.SetGraphic(std::make_unique<TBitmap>(3, 2));
  a.Texture().SetPicture(pic);
  b.Assign(&a);
  EXPECT_EQ(b.GetAlpha(), 40);
  EXPECT_EQ(b.GetBlur(), 7);
  EXPECT_TRUE(b.GetEOutline());
  EXPECT_EQ(b.GetENoise(), 9);
  EXPECT_EQ(b.GetESpray(), 3);
  EXPECT_EQ(b.GetAngle(), -30);
  EXPECT_TRUE(b.GetEaHMirror() && b.GetEaVMirror());
  EXPECT_TRUE(b.Shadow().GetAEnabled());
  EXPECT_EQ(b.Shadow().GetOffsetY(), -4);
  EXPECT_TRUE(b.Gradual().GetAEnabled());
  EXPECT_EQ(b.Gradual().GetEndColor(), clBlue);
  EXPECT_EQ(b.Texture().GetMode(), tmCenter);
  // A fatal check, because the width is read through this pointer below. The pointers must differ
  // while the width matches, so b holds a picture object of its own.
  ASSERT_NE(b.Texture().GetPicture(), nullptr);
  EXPECT_NE(b.Texture().GetPicture(), a.Texture().GetPicture());
  EXPECT_EQ(b.Texture().GetPicture()->Width(), 3);
}

TEST(TextEffects, HolderAssignCopiesOnlyWordWrap) {
  TAAGraphicControl host(nullptr);
  TCustomParam a(&host, nullptr, nullptr), b(&host, nullptr, nullptr);
  a.SetWordWrap(true);
  // Quality and alpha are moved off their defaults so that b still showing aqHigh and 100 proves
  // they were left out of the copy.
  a.SetEQuality(aqLow);
  a.FontEffect().SetAlpha(10);
  b.Assign(&a);
  EXPECT_TRUE(b.GetWordWrap());
  EXPECT_EQ(b.GetEQuality(), aqHigh);
  EXPECT_EQ(b.FontEffect().GetAlpha(), 100);
}

TEST(TextEffects, QualityFollowsTheHostRenderer) {
  TAAGraphicControl host(nullptr);
  int changes = 0;
  TCustomParam p(&host, nullptr, [&](TObject*) { ++changes; });
  // The next step rests on this mismatch: the holder starts at aqHigh while the renderer is at
  // aqNormal. The setter compares with the renderer, so asking for aqNormal changes nothing and
  // the holder goes on reporting aqHigh.
  ASSERT_EQ(host.AAFont()->GetQuality(), aqNormal);
  p.SetEQuality(aqNormal); // the renderer has it already: nothing happens
  EXPECT_EQ(p.GetEQuality(), aqHigh);
  EXPECT_EQ(changes, 0);
  p.SetEQuality(aqNone);
  EXPECT_EQ(p.GetEQuality(), aqNone);
  EXPECT_EQ(host.AAFont()->GetQuality(), aqNone);
  EXPECT_EQ(host.AAFont()->Mask.Scale, 1);
  EXPECT_EQ(changes, 1);
}

TEST(TextEffects, IniRoundTripAndOutOfRangeEnumerations) {
  TTempProgramFolder folder(false);
  const QString file = folder.Path(QStringLiteral("Effect.ini"));
  {
    // Each block opens its own TIniFile on the same path, so the values checked later have passed
    // through the file.
    TIniFile ini(file);
    TAAEffect e(nullptr, nullptr);
    e.SetAlpha(60);
    e.SetEOutline(true);
    e.SetEaVMirror(true);
    e.SetAngle(45);
    e.Shadow().SetAEnabled(true);
    e.Shadow().SetColor(0x123456);
    e.Shadow().SetOffsetX(-7);
    e.Gradual().SetStyle(gsBottomToTop);
    e.Gradual().SetBeginColor(clRed);
    e.Texture().SetAEnabled(true);
    e.Texture().SetMode(tmNormal);
    ASSERT_TRUE(e.SaveToIni(ini, QStringLiteral("Fx")));
  }
  {
    TIniFile ini(file);
    // Booleans are stored as words, so the text itself is checked as well as the value read back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Fx"), QStringLiteral("EOutline"), QString()),
              QStringLiteral("True"));
    int changes = 0;
    // Loading replaces many values yet must stay silent, so the callback count is expected to
    // remain 0.
    TAAEffect e(nullptr, [&](TObject*) { ++changes; });
    e.LoadFromIni(ini, QStringLiteral("Fx"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(e.GetAlpha(), 60);
    EXPECT_TRUE(e.GetEOutline());
    EXPECT_FALSE(e.GetEaHMirror());
    EXPECT_TRUE(e.GetEaVMirror());
    EXPECT_EQ(e.GetAngle(), 0.0); // not part of the section
    EXPECT_TRUE(e.Shadow().GetAEnabled());
    EXPECT_EQ(e.Shadow().GetColor(), 0x123456);
    EXPECT_EQ(e.Shadow().GetOffsetX(), -7);
    EXPECT_EQ(e.Gradual().GetStyle(), gsBottomToTop);
    EXPECT_EQ(e.Gradual().GetBeginColor(), clRed);
    EXPECT_TRUE(e.Texture().GetAEnabled());
    EXPECT_EQ(e.Texture().GetMode(), tmNormal);
  }
  {
    TIniFile ini(file);
    ini.WriteInteger(QStringLiteral("Bad"), QStringLiteral("GradualStyle"), 9);
    ini.WriteInteger(QStringLiteral("Bad"), QStringLiteral("TextureMode"), 4);
    ini.WriteString(QStringLiteral("Bad"), QStringLiteral("Alpha"), QStringLiteral("lots"));
    TAAEffect e(nullptr, nullptr);
    // The starting values differ from the expected fallbacks, which tells falling back apart from
    // keeping. Style 9 ends as gsLeftToRight and mode 4 as tmTiled, whereas the unreadable alpha
    // leaves 33 in place.
    e.Gradual().SetStyle(gsCenterToLR);
    e.Texture().SetMode(tmCenter);
    e.SetAlpha(33);
    e.LoadFromIni(ini, QStringLiteral("Bad"));
    EXPECT_EQ(e.Gradual().GetStyle(), gsLeftToRight);
    EXPECT_EQ(e.Texture().GetMode(), tmTiled);
    EXPECT_EQ(e.GetAlpha(), 33); // unreadable: the current value stays
  }
}

TEST(AAHost, RepaintsOnlyWhenInitialisedAndNotHeldBack) {
  TAACustomText host(nullptr);
  host.AAFont()->Effect().SetBlur(5);
  EXPECT_EQ(host.InvalidateCount(), 0); // not yet initialised
  // The first Paint is what initialises the host; from then on an effect change asks for a
  // repaint.
  host.Paint();
  host.AAFont()->Effect().SetBlur(6);
  EXPECT_EQ(host.InvalidateCount(), 1);
  // A change made between BeginUpdate and EndUpdate is held back, and EndUpdate then issues the
  // repaint for it.
  host.BeginUpdate();
  host.AAFont()->Effect().SetBlur(7);
  EXPECT_EQ(host.InvalidateCount(), 1);
  host.EndUpdate();
  EXPECT_EQ(host.InvalidateCount(), 2);
  host.SetAutoUpdate(false);
  host.SetBounds(10, 10);
  EXPECT_EQ(host.InvalidateCount(), 2);
  // These helper objects write through to the host's own fields, which are read back directly.
  host.Drag().SetDragMode(dmAutomatic);
  host.ParentEffect().SetParentFont(false);
  EXPECT_EQ(host.DragMode, dmAutomatic);
  EXPECT_FALSE(host.ParentFont);
}

TEST(AAHost, LabelNamesAreUniqueWithoutCase) {
  TAACustomText host(nullptr);
  EXPECT_EQ(host.Fonts().Count(), 0);
  EXPECT_EQ(host.Labels().Count(), 0);
  // This reference is used again after "Title" is added, so the list must keep existing labels in
  // place as it grows.
  TUserLabel& a = host.Labels().Add(QStringLiteral("Owner"));
  // Caught by hand so that the message can be checked too; ADD_FAILURE is reached only if the
  // duplicate was accepted.
  try {
    host.Labels().Add(QStringLiteral("OWNER"));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Duplicate string!"));
  }
  host.Fonts().Add(QStringLiteral("Owner")); // another list: fine
  TUserLabel& b = host.Labels().Add(QStringLiteral("Title"));
  EXPECT_THROW(host.Labels().Rename(b, QStringLiteral("owner")), EStringListError);
  // A label is not compared with itself, so changing only the case of its own name is allowed,
  // while b could not take that name.
  host.Labels().Rename(a, QStringLiteral("OWNER"));
  EXPECT_EQ(a.Name(), QStringLiteral("OWNER"));

  a.Style = lsRegOwner;
  EXPECT_EQ(a.GetText(), RegisteredOwner());
  EXPECT_FALSE(RegisteredOwner().isEmpty());
  a.Style = lsRegOrganization;
  EXPECT_TRUE(a.GetText().isEmpty());
  a.Style = lsCenter;
  // Text is filled in, yet GetText stays empty, because lsCenter does not use it.
  a.Text = QStringLiteral("x");
  EXPECT_TRUE(a.GetText().isEmpty());
  a.Style = lsCustom;
  // The handler gets the finished text by reference and may alter it: "x" becomes "x!". It runs
  // for lsAppTitle as well, not just for lsCustom.
  a.OnGetText = [](TUserLabel&, QString& t) { t += QStringLiteral("!"); };
  EXPECT_EQ(a.GetText(), QStringLiteral("x!"));
  a.Style = lsAppTitle;
  EXPECT_EQ(a.GetText(), Application.Title + QStringLiteral("!"));
}

TEST(TextEffects, SettersRedrawTheFrameAndRecordUndoBlocks) {
  TTempProgramFolder folder;
  TTestReport report;
  TPqPage* page = report.GetPages()->Add(QStringLiteral("Page1"));
  auto& obj = *new TTestObject(page); // the page owns it
  obj.SetDiagram(page);
  obj.SetName(QStringLiteral("Frame7"));
  int changes = 0;
  TAAEffect e(&obj, [&](TObject*) { ++changes; });
  // Counting starts here, so whatever building and naming the frame caused is left out.
  report.Invalidates = 0;
  e.Shadow().SetBlur(10); // off: redrawn, not passed on
  EXPECT_EQ(report.Invalidates, 1);
  EXPECT_EQ(changes, 0);
  e.Shadow().SetBlur(10);
  EXPECT_EQ(report.Invalidates, 1);
  e.SetEaHMirror(true);
  EXPECT_EQ(report.Invalidates, 2);
  EXPECT_EQ(changes, 1);

  // Undo blocks are recorded only while this setting is on; the end of the test turns it off and
  // expects none.
  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                            QStringLiteral("True")));
  TPqStoreMgr entry;
  // The flag picks the side: true fills UndoData, here from the shadow, and false fills RedoData,
  // here from the whole effect. Each block carries its source's own Korean caption, "shadow" or
  // "text effect", which shows which object wrote it.
  e.Shadow().StoreData(entry, true);
  e.StoreData(entry, false);
  ASSERT_NE(entry.UndoData, nullptr);
  EXPECT_EQ(entry.CompClass, QStringLiteral("Frame7"));
  EXPECT_EQ(entry.PageName, QStringLiteral("Page1"));
  EXPECT_EQ(entry.UndoData->Depict, QStringLiteral("그림자"));
  EXPECT_EQ(entry.UndoData->Script, QStringLiteral("Update"));
  EXPECT_EQ(entry.RedoData->Depict, QStringLiteral("문자효과"));
  EXPECT_GT(entry.UndoData->Stream.GetSize(), 0);

  ASSERT_TRUE(WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo"),
                            QStringLiteral("False")));
  TPqStoreMgr off;
  e.Texture().StoreData(off, true);
  EXPECT_EQ(off.UndoData, nullptr);
}
