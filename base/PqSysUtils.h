#pragma once
// The system utilities every unit reaches through PqSys: message boxes in the user's language, the
// Boolean text of settings files, list look-up, picture conversions and file utilities.
#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/Pictures.h"

class TPqStrUtils {
public:
  QString BoolToStr(bool B) const;
  // True only for "True" in any ASCII letter case.
  bool StrToBool(const QString& S) const;
  // Index of the first line equal to AText regardless of ASCII letter case; -1 when none.
  int FindListValue(const QString& AText, const TStrings& AList) const;
};

class TPqDlgUtils {
public:
  // ACaption is the Korean caption, ECaption the English one (chosen by Application.Tag).
  void MsgErr(HWND Handle, const QString& AMsg, const QString& ACaption, unsigned AFlags) const;
  void MsgErr(HWND Handle, const QString& AMsg) const;
  void MsgInfo(HWND Handle, const QString& AMsg, const QString& ACaption, unsigned AFlags) const;
  void MsgInfo(HWND Handle, const QString& AMsg, const QString& ACaption, const QString& ECaption,
               unsigned AFlags) const;
  void MsgInfo(HWND Handle, const QString& AMsg) const;
  void MsgWarning(HWND Handle, const QString& AMsg, const QString& ACaption, unsigned AFlags) const;
  int MsgYesNo(HWND Handle, const QString& AMsg, const QString& ACaption, unsigned AFlags) const;
  int MsgYesNo(HWND Handle, const QString& AMsg, const QString& ACaption, const QString& ECaption,
               unsigned AFlags) const;
  int MsgYesNo(HWND Handle, const QString& AMsg) const;
  int MsgYesNoCancel(HWND Handle, const QString& AMsg, const QString& ACaption, unsigned AFlags) const;
  int MsgYesNoCancel(HWND Handle, const QString& AMsg, const QString& ACaption, const QString& ECaption,
                     unsigned AFlags) const;
};

class TPqGraphicsUtils {
public:
  // Quality 100, best quality; the pixels are compressed when the JPEG is saved.
  void BitmapToJpeg(const TBitmap& ABmp, TJPEGImage& AResultJpeg) const;
  void JpegToBitmap(const TJPEGImage& AJpeg, TBitmap& AResultBmp) const;
  // APoint is accepted and not used.
  void GraphicToJpeg(const TGraphic& AGraphic, TJPEGImage& AResultJpeg, int AWidth, int AHeight,
                     TPoint APoint = {}) const;
  void PictureToJpeg(const TPicture& APic, TJPEGImage& AResultJpeg, TPoint APoint = {}) const;
  void BitToJpeg(const TBitmap& ABit, TJPEGImage& AResultJpeg, TPoint APoint = {}) const;
  // A 24-bit bitmap of the graphic, fitted to the limit APoint (see the implementation).
  void GraphicToBmp(const TGraphic& AGraphic, TBitmap& AResultBmp, int AWidth, int AHeight,
                    TPoint APoint) const;
  void PictureToBmp(const TPicture& APic, TBitmap& AResultBmp, TPoint APoint) const;
  void ClearJpeg(TJPEGImage& AJpeg) const;
  void ClearImage(TImage& AImage) const;
  // The size a picture is converted at: an icon's is twice its hot spot.
  static TPoint PictureSize(const TPicture& APic);
};

class TPqFileUtils {
public:
  // False when the file does not exist; a read-only file is made writable first.
  bool DeleteFile(const QString& AFileName) const;
  // The extension without its dot, or the empty text.
  QString ExtractFileExtEx(const QString& AFileName) const;
};

// Nothing calls the database utilities; the class exists so that the set is complete.
class TPqDataBaseUtils {};

class TPqSysUtils {
public:
  constexpr TPqSysUtils() = default;
  TPqSysUtils(const TPqSysUtils&) = delete;
  TPqSysUtils& operator=(const TPqSysUtils&) = delete;

  const TPqStrUtils& Str() const { return FStr; }
  const TPqDlgUtils& Dlg() const { return FDlg; }
  const TPqGraphicsUtils& Graphics() const { return FGraphics; }
  const TPqFileUtils& Files() const { return FFiles; }
  const TPqDataBaseUtils& DB() const { return FDB; }

private:
  // The utilities have no state, so the instance is ready before any other unit starts.
  TPqStrUtils FStr;
  TPqDlgUtils FDlg;
  TPqGraphicsUtils FGraphics;
  TPqFileUtils FFiles;
  TPqDataBaseUtils FDB;
};

// The one instance, alive for the whole run of the program.
extern TPqSysUtils PqSys;

// Loads preview picture AKind (1..4) of a label-stock product from the program's Image folder.
// False when the file that the code names does not exist; a file that cannot be read raises.
bool LoadLabelStockImage(const QString& ACode, TImage& AImage, Byte AKind);
