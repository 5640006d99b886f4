// Stands in for the external picture editor: it tells what it was handed (handed.txt) and answers
// with the picture turned upside down, or refuses an empty one.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <dlfcn.h>

extern "C" bool EditImage() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&EditImage), &info);
  const QString folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + u'/';
  const QImage source(folder + QStringLiteral("Source.bmp"));
  QFile marker(folder + QStringLiteral("handed.txt"));
  if (marker.open(QIODevice::WriteOnly))
    marker.write(QStringLiteral("%1x%2").arg(source.width()).arg(source.height()).toLatin1());
  if (source.isNull()) return false;
  return source.mirrored(false, true).save(folder + QStringLiteral("Dest.bmp"), "BMP");
}
