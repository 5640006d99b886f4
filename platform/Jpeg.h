#pragma once
// JPEG pictures on libjpeg. A JPEG that was loaded or copied keeps its file bytes and is written back
// unchanged; one made from pixels is compressed when it is first saved.
#include "platform/Graphics.h"

enum TJPEGPerformance { jpBestQuality, jpBestSpeed };

class TJPEGImage : public TGraphic {
public:
  int Width() const override { return FImage.width(); }
  int Height() const override { return FImage.height(); }
  bool Empty() const override { return FImage.isNull(); }
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Draw(QPainter& Painter, const QRectF& Target) const override;
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }
  QString DefaultExtension() const override { return QStringLiteral("jpg"); }
  QImage ToImage() const override { return FImage; }

  // A JPEG source is copied with its bytes; any other picture is taken as pixels (on white).
  void Assign(const TGraphic& Source);
  void LoadFromBytes(const QByteArray& Bytes);
  // The file bytes, compressing the pixels first when there are none yet.
  QByteArray Bytes() const;

  int CompressionQuality = 100;  // 1..100
  TJPEGPerformance Performance = jpBestQuality;

private:
  QImage FImage;
  mutable QByteArray FData;
};

// Decodes a JPEG file; raises EInvalidGraphic with the decoder's message when it is not one.
QImage DecodeJpeg(const QByteArray& Bytes);
// Encodes pixels as a baseline JFIF file.
QByteArray EncodeJpeg(const QImage& Image, int Quality, bool BestQuality);
