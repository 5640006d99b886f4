#pragma once
// JPEG pictures on libjpeg. A JPEG that was loaded or copied keeps its file bytes and is written back
// unchanged; one made from pixels is compressed when it is first saved.
#include "platform/Pictures.h"

enum TJPEGPerformance { jpBestQuality, jpBestSpeed };

class TJPEGImage : public TEncodedPicture {
public:
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }
  QString DefaultExtension() const override { return QStringLiteral("jpg"); }
  // A JPEG source is copied with its bytes; any other picture is taken as pixels (on white).
  void Assign(const TGraphic& Source);

  int CompressionQuality = 100; // 1..100
  TJPEGPerformance Performance = jpBestQuality;

protected:
  const char* Format() const override { return "JPEG"; }
  QImage Decode(const QByteArray& Bytes) const override;
  QByteArray Encode(const QImage& Image) const override;
};

// Decodes a JPEG file; raises EInvalidGraphic with the decoder's message when it is not one.
QImage DecodeJpeg(const QByteArray& Bytes);
// Encodes pixels as a baseline JFIF file.
QByteArray EncodeJpeg(const QImage& Image, int Quality, bool BestQuality);
