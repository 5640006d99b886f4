/*
 * Implements the helpers reached through the global PqSys: text comparison, message boxes, picture
 * conversion and file handling, plus a separate loader for label pictures. The helpers keep no
 * state, so they can be called in any order, and results go back through return values or the
 * caller's objects. Both text look-ups rest on one ASCII comparison, and captions given in two
 * languages are chosen by Application.Tag at the moment of the call. Picture conversions first
 * settle a size, then draw the source onto a new bitmap, which becomes the JPEG or the scaled
 * result.
 */
#include "base/PqSysUtils.h"

#include <QFile>
#include <QFileInfo>

// With constinit the build fails if this object ever needs run-time initialisation, so a member
// with a non-constant constructor cannot be added unnoticed.
constinit TPqSysUtils PqSys;

// ---------------------------------------------------------------- text

namespace {

// Compares UTF-16 units after lowering 'a'..'z' by 32 to their capitals (97 becomes 65). Other
// letters must match exactly, so "é" and "É" differ, and the result does not depend on the locale.
bool SameTextAscii(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 'a' && x <= 'z') x = char16_t(x - 32);
    if (y >= 'a' && y <= 'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

} // namespace

QString TPqStrUtils::BoolToStr(bool B) const {
  return B ? QStringLiteral("True") : QStringLiteral("False");
}

// Text other than "True", such as "1", " True" or nothing, reads as false without an error.
bool TPqStrUtils::StrToBool(const QString& S) const {
  return SameTextAscii(S, QStringLiteral("True"));
}

// With duplicate lines the lowest index wins.
int TPqStrUtils::FindListValue(const QString& AText, const TStrings& AList) const {
  for (int i = 0; i < AList.Count(); ++i)
    if (SameTextAscii(AList.Get(i), AText)) return i;
  return -1;
}

// ---------------------------------------------------------------- message boxes

namespace {

// Returns a reference to one of its arguments, so the result must be used while both captions are
// still alive; the callers use it within the same call expression.
const QString& Pick(const QString& ACaption, const QString& ECaption) {
  return Application.Tag != 0 ? ECaption : ACaption;
}

const QString TagwellCaption = QStringLiteral("TAGWELL");

} // namespace

void TPqDlgUtils::MsgErr(HWND Handle, const QString& AMsg, const QString& ACaption, unsigned AFlags) const {
  MessageBoxW(Handle, AMsg, ACaption, AFlags);
}

void TPqDlgUtils::MsgErr(HWND Handle, const QString& AMsg) const {
  // No button flag is given, which leaves the single OK button of MB_OK, whose value is 0.
  MessageBoxW(Handle, AMsg, QStringLiteral("Error"), MB_ICONERROR);
}

void TPqDlgUtils::MsgInfo(HWND Handle, const QString& AMsg, const QString& ACaption, unsigned AFlags) const {
  MessageBoxW(Handle, AMsg, ACaption, AFlags);
}

void TPqDlgUtils::MsgInfo(HWND Handle, const QString& AMsg, const QString& ACaption, const QString& ECaption,
                          unsigned AFlags) const {
  MessageBoxW(Handle, AMsg, Pick(ACaption, ECaption), AFlags);
}

void TPqDlgUtils::MsgInfo(HWND Handle, const QString& AMsg) const {
  MessageBoxW(Handle, AMsg, TagwellCaption, MB_ICONINFORMATION);
}

void TPqDlgUtils::MsgWarning(HWND Handle, const QString& AMsg, const QString& ACaption,
                             unsigned AFlags) const {
  MessageBoxW(Handle, AMsg, ACaption, AFlags);
}

// The buttons come from AFlags alone, so the caller has to include MB_YESNO. The answer must be
// compared with IDYES, because IDNO is nonzero too.
int TPqDlgUtils::MsgYesNo(HWND Handle, const QString& AMsg, const QString& ACaption, unsigned AFlags) const {
  return MessageBoxW(Handle, AMsg, ACaption, AFlags);
}

int TPqDlgUtils::MsgYesNo(HWND Handle, const QString& AMsg, const QString& ACaption, const QString& ECaption,
                          unsigned AFlags) const {
  return MessageBoxW(Handle, AMsg, Pick(ACaption, ECaption), AFlags);
}

int TPqDlgUtils::MsgYesNo(HWND Handle, const QString& AMsg) const {
  return MessageBoxW(Handle, AMsg, TagwellCaption, MB_YESNO | MB_ICONQUESTION);
}

// Here too nothing is added to AFlags; without MB_YESNOCANCEL from the caller there is no Cancel
// button.
int TPqDlgUtils::MsgYesNoCancel(HWND Handle, const QString& AMsg, const QString& ACaption,
                                unsigned AFlags) const {
  return MessageBoxW(Handle, AMsg, ACaption, AFlags);
}

int TPqDlgUtils::MsgYesNoCancel(HWND Handle, const QString& AMsg, const QString& ACaption,
                                const QString& ECaption, unsigned AFlags) const {
  return MessageBoxW(Handle, AMsg, Pick(ACaption, ECaption), AFlags);
}

// ---------------------------------------------------------------- pictures

namespace {

// A new 24-bit bitmap with white as its transparent colour, as the conversions start from.
TBitmap NewWhiteBitmap(int W, int H) {
  TBitmap bmp(W, H);
  bmp.PixelFormat = pf24bit;
  bmp.TransparentColor = clWhite;
  bmp.Transparent = true;
  return bmp;
}

void DrawOnto(TBitmap& Target, const TGraphic& Source, const QRectF& Rect) {
  // QPainter cannot paint on an image without pixels, so an empty target is left as it is and no
  // error is raised.
  if (Target.Empty()) return;
  QPainter p(&Target.MutableImage());
  Source.Draw(p, Rect);
}

} // namespace

void TPqGraphicsUtils::BitmapToJpeg(const TBitmap& ABmp, TJPEGImage& AResultJpeg) const {
  AResultJpeg.CompressionQuality = 100;
  AResultJpeg.Performance = jpBestQuality;
  AResultJpeg.Assign(ABmp);
}

void TPqGraphicsUtils::JpegToBitmap(const TJPEGImage& AJpeg, TBitmap& AResultBmp) const {
  // The target takes the JPEG's own size first, so the drawing is not scaled.
  AResultBmp.SetSize(AJpeg.Width(), AJpeg.Height());
  DrawOnto(AResultBmp, AJpeg, QRectF(0, 0, AJpeg.Width(), AJpeg.Height()));
}

void TPqGraphicsUtils::GraphicToJpeg(const TGraphic& AGraphic, TJPEGImage& AResultJpeg, int AWidth,
                                     int AHeight, TPoint) const {
  // A JPEG source is assigned directly, without redrawing; AWidth and AHeight have no effect on
  // it.
  if (auto* jpeg = dynamic_cast<const TJPEGImage*>(&AGraphic)) {
    AResultJpeg.Assign(*jpeg);
    return;
  }
  TBitmap bmp = NewWhiteBitmap(AWidth, AHeight);
  // A bitmap is drawn into the whole requested area, while other graphics keep their own size: on
  // a smaller canvas their right and bottom parts are cut off, on a larger one a margin remains.
  if (dynamic_cast<const TBitmap*>(&AGraphic))
    DrawOnto(bmp, AGraphic, QRectF(0, 0, AWidth, AHeight));
  else
    DrawOnto(bmp, AGraphic, QRectF(0, 0, AGraphic.Width(), AGraphic.Height()));
  BitmapToJpeg(bmp, AResultJpeg);
}

TPoint TPqGraphicsUtils::PictureSize(const TPicture& APic) {
  // A hot spot at (16, 16) gives 32 by 32. An empty icon falls through to the picture's own size.
  if (const TIcon* icon = APic.Icon(); icon && !icon->Empty())
    return {2 * icon->HotSpotX(), 2 * icon->HotSpotY()};
  return {APic.Width(), APic.Height()};
}

void TPqGraphicsUtils::PictureToJpeg(const TPicture& APic, TJPEGImage& AResultJpeg, TPoint APoint) const {
  // Must come before the dereference below, since a picture may hold no graphic.
  if (!APic.Graphic()) throw EInvalidGraphic(QStringLiteral("Picture is empty"));
  const TPoint size = PictureSize(APic);
  GraphicToJpeg(*APic.Graphic(), AResultJpeg, size.X, size.Y, APoint);
}

void TPqGraphicsUtils::BitToJpeg(const TBitmap& ABit, TJPEGImage& AResultJpeg, TPoint APoint) const {
  GraphicToJpeg(ABit, AResultJpeg, ABit.Width(), ABit.Height(), APoint);
}

void TPqGraphicsUtils::GraphicToBmp(const TGraphic& AGraphic, TBitmap& AResultBmp, int AWidth, int AHeight,
                                    TPoint APoint) const {
  TBitmap first(AWidth, AHeight);
  DrawOnto(first, AGraphic, QRectF(0, 0, AGraphic.Width(), AGraphic.Height()));
  int w = APoint.X, h = APoint.Y;
  // A source smaller than the limit in either direction takes exactly the limit's size: 50x40 with
  // limit 100x100 becomes 100x100. Otherwise the longer side is set to its limit and the other
  // follows by integer division: 400x200 becomes 100x50, and 200x400 becomes 50x100.
  if (!(AWidth < APoint.X || AHeight < APoint.Y)) {
    // Keep the proportions inside the limit.
    if (AWidth < AHeight) {
      w = AHeight ? APoint.Y * AWidth / AHeight : 0;
      h = APoint.Y;
    } else {
      // The test prevents a division by zero when both the source width and the limit are zero.
      h = AWidth ? APoint.X * AHeight / AWidth : 0;
      w = APoint.X;
    }
  }
  TBitmap result(w, h);
  result.PixelFormat = pf24bit;
  DrawOnto(result, first, QRectF(0, 0, w, h));
  // Assigned last, after the source has been read, so AResultBmp may be the same object as
  // AGraphic.
  AResultBmp = result;
}

void TPqGraphicsUtils::PictureToBmp(const TPicture& APic, TBitmap& AResultBmp, TPoint APoint) const {
  if (!APic.Graphic()) throw EInvalidGraphic(QStringLiteral("Picture is empty"));
  const TPoint size = PictureSize(APic);
  GraphicToBmp(*APic.Graphic(), AResultBmp, size.X, size.Y, APoint);
}

void TPqGraphicsUtils::ClearJpeg(TJPEGImage& AJpeg) const {
  AJpeg.Assign(TBitmap());
}

void TPqGraphicsUtils::ClearImage(TImage& AImage) const {
  AImage.Picture.SetGraphic(std::make_unique<TBitmap>());
}

// ---------------------------------------------------------------- files

bool TPqFileUtils::DeleteFile(const QString& AFileName) const {
  QFileInfo info(AFileName);
  // Directories are refused here, before their permissions could be changed.
  if (!info.exists() || info.isDir()) return false;
  if (!info.isWritable()) {
    // The write bits are added to the existing permissions. If the removal then fails, the file
    // stays writable.
    QFile::Permissions perms = QFile::permissions(AFileName) | QFile::WriteOwner | QFile::WriteUser;
    if (!QFile::setPermissions(AFileName, perms)) return false;
  }
  return QFile::remove(AFileName);
}

QString TPqFileUtils::ExtractFileExtEx(const QString& AFileName) const {
  const qsizetype sep =
      std::max(AFileName.lastIndexOf(QLatin1Char('/')), AFileName.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = AFileName.lastIndexOf(QLatin1Char('.'));
  // The dot must follow the last separator, so "a.b/c" has no extension, while "x.tar.gz" gives
  // "gz". With neither present both positions are -1 and the result is empty.
  return dot > sep ? AFileName.mid(dot + 1) : QString();
}

// ---------------------------------------------------------------- label stock previews

bool LoadLabelStockImage(const QString& ACode, TImage& AImage, Byte AKind) {
  // Clearing first means no earlier preview stays visible when nothing is loaded.
  AImage.Picture.Clear();
  QString name;
  // The letter tests are case-sensitive and 'B' takes precedence: "B12" with kind 3 names
  // Image/B12_3.emf. An 'F' code has one picture, for kinds up to 1. Any other combination returns
  // true with the image left empty, as having no preview is not a failure.
  if (ACode.contains(QLatin1Char('B')))
    name = QStringLiteral("Image/%1_%2.emf").arg(ACode).arg(AKind);
  else if (ACode.contains(QLatin1Char('F')) && AKind <= 1)
    name = QStringLiteral("Image/%1.emf").arg(ACode);
  else
    return true;
  const QString path = ProgramPath(name);
  if (!QFileInfo::exists(path)) return false;
  AImage.Picture.LoadFromFile(path);
  return true;
}
