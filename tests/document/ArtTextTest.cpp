#include "document/ArtText.h"
#include "TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

QByteArray RecordOf(const TArt& Art) {
  TMemoryStream ms;
  TPqWriterStream w(ms);
  Art.WriteData(w);
  return ms.Bytes();
}

void ReadInto(TArt& Art, const QByteArray& Bytes, int64_t* Consumed = nullptr) {
  TMemoryStream ms(Bytes);
  TPqReaderStream r(ms);
  Art.ReadData(r);
  if (Consumed) *Consumed = ms.GetPosition();
}

void SetEverything(TArt& a) {
  TAAEffect& e = a.Effect().FontEffect();
  a.SetVisible(true);
  e.SetAlpha(77);
  e.SetBlur(12);
  e.Gradual().SetAEnabled(true);
  e.Gradual().SetStyle(gsCenterToTB);
  e.Gradual().SetBeginColor(0x112233);
  e.Gradual().SetEndColor(0x445566);
  e.Shadow().SetAEnabled(true);
  e.Shadow().SetBlur(33);
  e.Shadow().SetAlpha(44);
  e.Shadow().SetColor(0x778899);
  e.Shadow().SetOffsetX(-20);
  e.Shadow().SetOffsetY(7);
  e.Texture().SetAEnabled(true);
  e.Texture().SetMode(tmNormal);
  e.SetEOutline(true);
  e.SetENoise(55);
  e.SetESpray(66);
  e.SetEaHMirror(true);
  e.SetEaVMirror(true);
  a.Effect().SetEQuality(aqLow);
}

}  // namespace

TEST(ArtText, RecordLayoutWithoutTexture) {
  TArt a(nullptr);
  SetEverything(a);
  const QByteArray bytes = RecordOf(a);
  EXPECT_EQ(bytes, Hex("4D 0C 01 05 33 22 11 00 66 55 44 00 01 21 2C 99 88 77 00 EC 07 01 03 01 37 42 01 01 02 01 00"));
  TArt b(nullptr);
  int64_t consumed = 0;
  ReadInto(b, bytes, &consumed);
  EXPECT_EQ(consumed, 31);
  EXPECT_EQ(RecordOf(b), bytes);
  EXPECT_EQ(b.AAFont().GetQuality(), aqLow);  // the holder's quality reaches the renderer
  EXPECT_TRUE(b.GetVisible());
}

TEST(ArtText, RecordRoundTripsWithATexturePicture) {
  TArt a(nullptr);
  SetEverything(a);
  TImage img;
  img.Picture.LoadFromFile(TestDataPath(QStringLiteral("art-texture.png")));
  ASSERT_FALSE(img.Picture.Empty());
  a.Effect().FontEffect().Texture().SetImage(img);
  const QByteArray bytes = RecordOf(a);
  EXPECT_EQ(bytes[30], '\x01');
  TArt b(nullptr);
  int64_t consumed = 0;
  ReadInto(b, bytes, &consumed);
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_EQ(RecordOf(b), bytes);
  EXPECT_EQ(b.Effect().FontEffect().Texture().GetPicture()->Width(), img.Picture.Width());
  // A record without a picture takes an earlier picture away (undo of adding one).
  TArt plain(nullptr);
  ReadInto(b, RecordOf(plain));
  EXPECT_FALSE(b.Effect().FontEffect().Texture().HasPicture());
}

TEST(ArtText, DamagedRecordsFailCleanly) {
  TArt a(nullptr);
  SetEverything(a);
  QByteArray bytes = RecordOf(a);
  TArt b(nullptr);
  EXPECT_THROW(ReadInto(b, bytes.left(29)), EReadError);
  EXPECT_FALSE(b.GetVisible());  // nothing applied from a short record
  bytes[3] = 9;   // gradient style
  bytes[22] = 4;  // texture mode
  bytes[28] = 7;  // quality
  ReadInto(b, bytes);
  EXPECT_EQ(b.Effect().FontEffect().Gradual().GetStyle(), gsLeftToRight);
  EXPECT_EQ(b.Effect().FontEffect().Texture().GetMode(), tmTiled);
  EXPECT_EQ(b.Effect().GetEQuality(), aqHigh);
  QByteArray longPicture = RecordOf(TArt(nullptr));
  longPicture[30] = 1;
  longPicture.append(Hex("FF FF FF 7F 00 00 00 00"));  // a picture block longer than the data
  EXPECT_THROW(ReadInto(b, longPicture), EReadError);
}

TEST(ArtText, AssignCopiesSettingsButNotPictureOrAngle) {
  TArt a(nullptr), b(nullptr);
  SetEverything(a);
  a.Effect().FontEffect().SetAngle(30);
  TPicture pic;
  pic.SetGraphic(std::make_unique<TBitmap>(4, 4));
  a.Effect().FontEffect().Texture().SetPicture(pic);
  b.Assign(&a);
  EXPECT_EQ(b.Effect().FontEffect().GetAngle(), 0.0);
  EXPECT_FALSE(b.Effect().FontEffect().Texture().HasPicture());
  QByteArray ra = RecordOf(a), rb = RecordOf(b);
  EXPECT_EQ(rb.left(30), ra.left(30));
}

TEST(ArtText, NewArtRendersAtItsStoredQuality) {
  TArt a(nullptr);
  EXPECT_EQ(a.Effect().GetEQuality(), aqHigh);
  EXPECT_EQ(a.AAFont().GetQuality(), aqHigh);
}
