#pragma once
// Loading picture files into pictures, optionally turned into JPEG and sized for labels, as the
// user's picture options in User.ini [Environ] ask.
#include "platform/Pictures.h"

#include <QString>

struct TPictureOptions {
  bool ImageJPG = false;
  bool FitSize = false;
  bool OriSize = false;
  bool Full = false;
  // As written by the user; read with either decimal separator.
  QString ImageTimes;
};

TPictureOptions ReadPictureOptions();
// The enlargement factor; false when the text is no positive number.
bool ParseImageTimes(const QString& Text, double& Times);

// The surface's loader: the picture's own size is enlarged by ImageTimes. Raises the picture
// classes' errors; vCompPic keeps its picture then.
bool LoadImage(const QString& FN, TPicture& vCompPic, const TPictureOptions& Options);
bool LoadImage(const QString& FN, TPicture& vCompPic);

// The main window's loader: pictures larger than one label (LabelW x LabelH pixels) are reduced
// towards it. Never raises; false when the file could not be loaded, vCompPic unchanged then, and
// Why (when given) says why.
bool LoadImg(const QString& FN, TPicture& vCompPic, const TPictureOptions& Options, int LabelW, int LabelH,
             QString* Why = nullptr);

// The open dialog's filter ("description|patterns|..."), and the same as Qt name filters.
QString ImgExt();
QStringList ImgNameFilters();
// The picture fitted into W x H keeping its proportions.
QSize FitPictureInto(int PicW, int PicH, int W, int H);
