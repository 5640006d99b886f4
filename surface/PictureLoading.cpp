/*
 * Loads picture files into TPicture objects, as they are or re-encoded as JPEG, and builds the
 * format lists for the open dialog. Both loaders read through LoadByKind, pick OwnSizeToJpeg or
 * StretchToJpeg when JPEG is asked for, and assign to the caller's picture as the last step.
 * LoadImage scales the picture's own size and lets exceptions out, while LoadImg works from the
 * label size and turns them into false and a reason. ImgNameFilters re-cuts the string ImgExt
 * builds, so the two lists stay in step.
 */
#include "surface/PictureLoading.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace {

// Only the word True, in any case, switches an option on; "1" or "yes" counts as off.
bool EnvironOn(const char* Key) {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key))
             .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// A factor typed as "1e9" would otherwise ask for a bitmap of gigabytes.
void CheckBitmapSize(int W, int H) {
  // The signs are tested first, as a negative side would turn into a huge unsigned number; the
  // 64-bit product cannot overflow for two int sides.
  if (W <= 0 || H <= 0 || uint64_t(W) * uint64_t(H) > MaxDecodedPixels)
    throw EInvalidGraphic(QStringLiteral("Picture size out of range"));
}

int RoundTimes(int Value, double Times) {
  const double v = std::round(Value * Times);
  // Capped before the cast, because converting a double beyond the range of int is undefined.
  return v > 1e9 ? 1000000000 : int(v);
}

// The picture stretched onto a 24-bit bitmap of W x H, as JPEG.
void StretchToJpeg(const TPicture& Pic, int W, int H, TPicture& Out) {
  // Must come before the QImage, which allocates W x H pixels at once. A tiny factor ends here
  // too: 100 pixels times 0.001 rounds to 0 and is refused.
  CheckBitmapSize(W, H);
  QImage img(W, H, QImage::Format_RGB888);
  // JPEG has no transparency, so see-through parts of the picture come out white.
  img.fill(Qt::white);
  {
    // The block ends the painter before the image is handed on.
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Pic.Graphic()->Draw(p, QRectF(0, 0, W, H));
  }
  TBitmap bmp;
  bmp.SetImage(img);
  auto jpg = std::make_unique<TJPEGImage>();
  PqSys.Graphics().BitToJpeg(bmp, *jpg);
  Out.SetGraphic(std::move(jpg));
}

void OwnSizeToJpeg(const TPicture& Pic, TPicture& Out) {
  auto jpg = std::make_unique<TJPEGImage>();
  PqSys.Graphics().PictureToJpeg(Pic, *jpg);
  Out.SetGraphic(std::move(jpg));
}

// Metafiles (.wmf included) and every other kind are told apart by their bytes, not their name.
void LoadByKind(const QString& FN, TPicture& Pic) {
  // Read into a local first, so a failed or empty load throws while Pic still holds its old
  // picture.
  TPicture loaded;
  loaded.LoadFromFile(FN);
  if (loaded.Empty()) throw EInvalidGraphic(QStringLiteral("Picture is empty"));
  Pic.Assign(loaded);
}

bool IsIcon(const QString& FN) {
  return QFileInfo(FN).suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0;
}

} // namespace

TPictureOptions ReadPictureOptions() {
  TPictureOptions o;
  o.ImageJPG = EnvironOn("ImageJPG");
  o.FitSize = EnvironOn("FitSize");
  o.OriSize = EnvironOn("OriSize");
  o.Full = EnvironOn("Full");
  o.ImageTimes =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("ImageTimes"));
  return o;
}

// Times is written only on success; LoadImage counts on that to keep its default.
bool ParseImageTimes(const QString& Text, double& Times) {
  QString t = Text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v) || v <= 0) return false;
  Times = v;
  return true;
}

QSize FitPictureInto(int PicW, int PicH, int W, int H) {
  if (PicW <= 0 || PicH <= 0) return {};
  // Compares the proportions by cross-multiplying, in 64 bits. A 400 x 200 picture in 100 x 100
  // gives 20000 < 40000, so the width limits it and the result is 100 x 50. Smaller pictures are
  // enlarged to fit.
  if (qint64(PicH) * W < qint64(PicW) * H) return {W, int(std::lround(double(W) * PicH / PicW))};
  return {int(std::lround(double(H) * PicW / PicH)), H};
}

bool LoadImage(const QString& FN, TPicture& vCompPic) {
  return LoadImage(FN, vCompPic, ReadPictureOptions());
}

// Failure shows only as an exception; the result is true whenever it returns.
bool LoadImage(const QString& FN, TPicture& vCompPic, const TPictureOptions& Options) {
  if (!Options.ImageJPG) {
    LoadByKind(FN, vCompPic);
    return true;
  }
  TPicture temp;
  LoadByKind(FN, temp);
  TPicture out;
  if (IsIcon(FN) || !Options.FitSize) {
    OwnSizeToJpeg(temp, out);
  } else {
    // Stays 2 when ImageTimes is empty or unreadable.
    double times = 2;
    ParseImageTimes(Options.ImageTimes, times);
    StretchToJpeg(temp, RoundTimes(temp.Width(), times), RoundTimes(temp.Height(), times), out);
  }
  vCompPic.Assign(out);
  return true;
}

bool LoadImg(const QString& FN, TPicture& vCompPic, const TPictureOptions& Options, int LabelW, int LabelH,
             QString* Why) {
  try {
    if (!Options.ImageJPG) {
      LoadByKind(FN, vCompPic);
      return true;
    }
    TPicture temp;
    LoadByKind(FN, temp);
    const int pw = temp.Width(), ph = temp.Height();
    TPicture out;
    // Without a label size the fit is the picture's own size, so no branch below reduces it.
    const QSize fit = LabelW > 0 && LabelH > 0 ? FitPictureInto(pw, ph, LabelW, LabelH) : QSize(pw, ph);
    if (IsIcon(FN)) {
      OwnSizeToJpeg(temp, out);
    } else if (Options.FitSize) {
      // A picture no wider than its fit is not enlarged.
      if (Options.OriSize || fit.width() >= pw) {
        StretchToJpeg(temp, pw, ph, out);
      } else {
        // A 1000 x 500 picture on a 200 x 200 label fits as 200 x 100; a factor of 3 stores 600 x
        // 300, an unreadable one 400 x 200.
        double times = 0;
        if (ParseImageTimes(Options.ImageTimes, times))
          StretchToJpeg(temp, RoundTimes(fit.width(), times), RoundTimes(fit.height(), times), out);
        else
          StretchToJpeg(temp, 2 * fit.width(), 2 * fit.height(), out);
      }
    } else if (5 * fit.width() < pw) {
      // Without FitSize, only pictures over five times the fitted width shrink: 3000 x 1500 fitted
      // to 200 x 100 becomes 1000 x 500.
      StretchToJpeg(temp, 5 * fit.width(), 5 * fit.height(), out);
    } else {
      OwnSizeToJpeg(temp, out);
    }
    vCompPic.Assign(out);
    return true;
  } catch (const Exception& E) {
    if (Why) *Why = E.Message();
    return false;
  } catch (const std::bad_alloc&) {
    if (Why) *Why = QStringLiteral("Out of memory");
    return false;
  }
}

namespace {

struct TFilterEntry {
  const char* Description;
  const char* Patterns;
  // The Qt image format that reads these files; null for the formats read by readers linked into
  // the program (the metafiles, Photoshop, and the older formats read through GraphicsMagick).
  const char* Reader;
};

// Only formats that a reader of this program or an installed Qt image plugin opens are offered:
// Paintshop Pro, Autodesk and screen-capture pictures have none, and a Dr. Halo palette holds no
// picture.
const TFilterEntry FilterEntries[] = {
    {"CompuServe Image (*.gif)", "*.gif", "gif"},
    {"JPG Image File (*.jpg)", "*.jpg;*.jpeg;*.jpe", "jpeg"},
    {"Photoshop images (*.psd, *.pdd)", "*.psd;*.pdd", nullptr},
    {"Standard Windows bitmap images (*.bmp, *.dib)", "*.bmp;*.dib", "bmp"},
    {"Icons (*.ico)", "*.ico", "ico"},
    {"Enhanced Metafiles (*.emf)", "*.emf", nullptr},
    {"Metafiles (*.wmf)", "*.wmf", nullptr},
    {"SGI Wavefront images (*.rla, *.rpf)", "*.rla;*.rpf", nullptr},
    {"GFI fax images (*.fax)", "*.fax", nullptr},
    {"SGI images (*.bw, *.rgb, *.rgba, *.sgi)", "*.bw;*.rgb;*.rgba;*.sgi", nullptr},
    {"Truevision images (*.tga; *.vst; *.icb; *.vda; *.win)", "*.tga;*.vst;*.icb;*.vda;*.win", nullptr},
    {"ZSoft Paintbrush images (*.pcx, *.pcc)", "*.pcx;*.pcc", nullptr},
    {"Kodak Photo-CD images (*.pcd)", "*.pcd", nullptr},
    {"Portable pixel/gray map images (*.ppm, *.pgm, *.pbm)", "*.ppm;*.pgm;*.pbm", "ppm"},
    {"Dr. Halo images (*.cut)", "*.cut", nullptr},
    // In the first entry only, as the list has always had it.
    {nullptr, "*.png", "png"},
};

// The entries whose reader is here: a Qt plugin missing from this machine takes its formats out.
std::vector<const TFilterEntry*> ReadableEntries() {
  const QList<QByteArray> formats = QImageReader::supportedImageFormats();
  std::vector<const TFilterEntry*> out;
  for (const TFilterEntry& e : FilterEntries)
    if (!e.Reader || formats.contains(QByteArray(e.Reader))) out.push_back(&e);
  return out;
}

} // namespace

QString ImgExt() {
  const std::vector<const TFilterEntry*> entries = ReadableEntries();
  QStringList all;
  for (const TFilterEntry* e : entries)
    all << QString::fromLatin1(e->Patterns);
  // Descriptions and patterns alternate, and ImgNameFilters splits at the bar, so no text here may
  // contain one.
  QStringList parts{Tr("모두", "All pictures"), all.join(QLatin1Char(';'))};
  for (const TFilterEntry* e : entries)
    if (e->Description) parts << QString::fromUtf8(e->Description) << QString::fromLatin1(e->Patterns);
  return parts.join(QLatin1Char('|'));
}

QStringList ImgNameFilters() {
  const QStringList parts = ImgExt().split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt takes space-separated patterns from the parentheses, so the full list replaces the
    // described one: "JPG Image File (*.jpg)" becomes "JPG Image File (*.jpg *.jpeg *.jpe)".
    QString d = parts[i];
    if (!d.contains(QLatin1Char('(')))
      d += QStringLiteral(" (") + patterns + QLatin1Char(')');
    else
      d = d.left(d.indexOf(QLatin1Char('('))) + QLatin1Char('(') + patterns + QLatin1Char(')');
    filters << d;
  }
  return filters;
}
