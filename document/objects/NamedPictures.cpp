#include "document/objects/NamedPictures.h"

#include "document/MainFormLink.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// A file is taken as unchanged while its time and size are; the picture decoded from it is kept.
struct TNamedEntry {
  QDateTime Modified;
  qint64 Size = -1;
  std::shared_ptr<const TGraphic> Graphic;
  quint64 Used = 0;
};

class TNamedPictures {
public:
  std::shared_ptr<const TGraphic> Get(const QString& Path, TMainFormLink& Link) {
    const QFileInfo info(Path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    auto it = FEntries.find(Path);
    if (it != FEntries.end() && it->Modified == modified && it->Size == size) {
      it->Used = ++FClock;
      return it->Graphic;
    }
    std::shared_ptr<const TGraphic> graphic = Read(Path, size);
    if (!graphic) {
      // Said once for each state of the file: a paint of every label would say it again.
      const QString told = Path + QLatin1Char('\x1f') + QString::number(size) + QLatin1Char('\x1f') +
                           QString::number(modified.toMSecsSinceEpoch());
      if (!FTold.contains(told)) {
        FTold.insert(told);
        Link.PictureNotRead(NamedPictureNotReadText(Path));
      }
    }
    if (FEntries.size() >= Capacity) DropOldest();
    FEntries.insert(Path, TNamedEntry{modified, size, graphic, ++FClock});
    return graphic;
  }

private:
  static constexpr int Capacity = 32;

  static std::shared_ptr<const TGraphic> Read(const QString& Path, qint64 Size) {
    if (Size > MaxNamedPictureBytes) return nullptr;
    try {
      // Read as an inserted picture is, name and all: a Truevision picture without the closing
      // signature is known only by its name.
      std::unique_ptr<TGraphic> g = LoadGraphicFile(Path);
      if (!g || g->Empty()) return nullptr;
      return std::shared_ptr<const TGraphic>(std::move(g));
    } catch (const Exception&) {
      return nullptr;
    }
  }

  void DropOldest() {
    auto oldest = FEntries.begin();
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
      if (it->Used < oldest->Used) oldest = it;
    if (oldest != FEntries.end()) FEntries.erase(oldest);
  }

  QHash<QString, TNamedEntry> FEntries;
  QSet<QString> FTold;
  quint64 FClock = 0;
};

TNamedPictures& Kept() {
  static TNamedPictures kept;
  return kept;
}

} // namespace

std::shared_ptr<const TGraphic> NamedPicture(const QString& Path, TMainFormLink& Link) {
  return Kept().Get(Path, Link);
}

QString NamedPictureNotReadText(const QString& Path) {
  return Application.IsEnglish()
             ? QStringLiteral("The picture file \"%1\" cannot be shown: it is no picture this program reads, "
                              "or it is damaged or too large.")
                   .arg(Path)
             : QStringLiteral(
                   "그림 파일 \"%1\"을(를) 표시할 수 없습니다. 이 프로그램이 읽는 그림이 아니거나, "
                   "손상되었거나, 너무 큽니다.")
                   .arg(Path);
}
