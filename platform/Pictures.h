#pragma once
// Pictures of every kind a document may hold (bitmap, JPEG, PNG, icon, GIF, enhanced metafile),
// each keeping the bytes of its own file so that it is written back in its own format, and the
// picture holder that chooses the kind from the data.
#include "platform/Graphics.h"

#include <algorithm>

class TJPEGImage;

// Pictures beyond this many pixels are decoded scaled down: no label shows more.
constexpr uint64_t MaxDecodedPixels = 1ull << 24;

// The pixels that pictures decoded while a budget is open may take together. Reading a document
// opens one, so that many pictures of moderate size cannot add up to gigabytes. Budgets nest; the
// innermost counts. Without an open budget every picture fits.
class TPixelBudget {
public:
  explicit TPixelBudget(uint64_t Pixels);
  ~TPixelBudget();
  TPixelBudget(const TPixelBudget&) = delete;
  TPixelBudget& operator=(const TPixelBudget&) = delete;

  static bool Fits(uint64_t Pixels);
  // Counts a decoded picture; raises EInvalidGraphic when it does not fit.
  static void Take(uint64_t Pixels);

private:
  uint64_t FLeft;
  TPixelBudget* FOuter;
};

// Decodes a picture file with Qt's reader of Format (any format when null), scaled down beyond
// MaxDecodedPixels and refused, by the size in its header, beyond the open budget. Raises
// EInvalidGraphic.
QImage DecodeBounded(const QByteArray& Bytes, const char* Format);

// A picture held as pixels together with the bytes of its file; pixels given without a file are
// encoded when the picture is first saved.
class TEncodedPicture : public TGraphic {
public:
  int Width() const override { return FImage.width(); }
  int Height() const override { return FImage.height(); }
  bool Empty() const override { return FImage.isNull(); }
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Draw(QPainter& Painter, const QRectF& Target) const override;
  QImage ToImage() const override { return FImage; }
  // A failed load raises EInvalidGraphic and keeps the picture as it was.
  void LoadFromBytes(const QByteArray& Bytes);
  QByteArray Bytes() const;

protected:
  // Qt's name of the format, used by the default decoder and encoder.
  virtual const char* Format() const = 0;
  virtual QImage Decode(const QByteArray& Bytes) const;
  virtual QByteArray Encode(const QImage& Image) const;
  void SetPixels(const QImage& Image) {
    FImage = Image;
    FData.clear();
  }
  QImage FImage;
  mutable QByteArray FData;
};

class TPngImage : public TEncodedPicture {
public:
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TPngImage>(*this); }
  QString DefaultExtension() const override { return QStringLiteral("png"); }
  // Takes the pixels of any picture; written as PNG.
  void Assign(const TGraphic& Source);

protected:
  const char* Format() const override { return "PNG"; }
};

class TGifImage : public TEncodedPicture {
public:
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TGifImage>(*this); }
  QString DefaultExtension() const override { return QStringLiteral("gif"); }

protected:
  const char* Format() const override { return "GIF"; }
};

// An icon shows the first image of its file.
class TIcon : public TEncodedPicture {
public:
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }
  QString DefaultExtension() const override { return QStringLiteral("ico"); }
  // The hot spot of an icon is its centre.
  int HotSpotX() const { return Width() / 2; }
  int HotSpotY() const { return Height() / 2; }

protected:
  const char* Format() const override { return "ICO"; }
};

// An enhanced metafile. The records are kept as bytes and written back unchanged; drawing plays
// them (platform/Emf.h). A TMetafileCanvas records a new one.
class TMetafile : public TGraphic {
public:
  // The size a metafile canvas records at, in screen pixels.
  void SetSize(int W, int H) {
    FWidth = std::max(0, W);
    FHeight = std::max(0, H);
  }
  // Size in screen pixels (96 per inch) from the frame rectangle of the header.
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  bool Empty() const override { return FData.isEmpty(); }
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Draw(QPainter& Painter, const QRectF& Target) const override;
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }
  QString DefaultExtension() const override { return QStringLiteral("emf"); }
  QImage ToImage() const override;

  void LoadFromBytes(const QByteArray& Bytes);
  const QByteArray& Bytes() const { return FData; }
  // Header rectangles as stored (inclusive): bounds in device pixels, frame in 0.01 mm.
  TRect Bounds() const { return FBounds; }
  TRect Frame() const { return FFrame; }

private:
  QByteArray FData;
  TRect FBounds;
  TRect FFrame;
  int FWidth = 0;
  int FHeight = 0;
};

enum class TPictureKind { None, Bitmap, Png, Jpeg, Icon, Metafile, Gif };

// The kind a picture file's first bytes announce, tested in a fixed order; None when unknown.
TPictureKind SniffPictureKind(const QByteArray& Bytes);
std::unique_ptr<TGraphic> NewGraphic(TPictureKind Kind);
// Loads a picture from file bytes: by its first bytes, else by any format Qt can read (as a bitmap).
// Raises EInvalidGraphic when the data is no picture.
std::unique_ptr<TGraphic> LoadGraphic(const QByteArray& Bytes);
// A picture file read as inserting it reads it: its name's ending names a format whose bytes do
// not announce it (Truevision). Raises as ReadPictureFile and LoadGraphic do.
std::unique_ptr<TGraphic> LoadGraphicFile(const QString& FileName);

// Holds one graphic of any kind (or none).
class TPicture : public TObject {
public:
  TPicture() = default;
  TPicture(const TPicture& Other) { Assign(Other); }
  TPicture& operator=(const TPicture& Other) {
    Assign(Other);
    return *this;
  }
  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> Graphic) { FGraphic = std::move(Graphic); }
  // Copies the graphic (null empties the picture).
  void Assign(const TGraphic* Graphic) { FGraphic = Graphic ? Graphic->Clone() : nullptr; }
  void Assign(const TPicture& Other) {
    if (&Other != this) Assign(Other.Graphic());
  }
  // The bitmap of the picture; a picture holding something else is replaced by an empty bitmap.
  TBitmap& Bitmap();
  TIcon* Icon() const { return dynamic_cast<TIcon*>(FGraphic.get()); }
  TJPEGImage* Jpeg() const;
  TMetafile* Metafile() const { return dynamic_cast<TMetafile*>(FGraphic.get()); }

  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  bool Empty() const { return !FGraphic || FGraphic->Empty(); }
  void Clear() { FGraphic.reset(); }

  // The kind comes from the file's bytes, not from its name.
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName) const;

private:
  std::unique_ptr<TGraphic> FGraphic;
};

// The holder of one picture on a form or in a record; not a widget.
class TImage : public TObject {
public:
  TPicture Picture;
  bool Stretch = false;
  bool Transparent = false;
};

// Every picture kind is complete for whoever includes this header.
#include "platform/Jpeg.h" // IWYU pragma: export
