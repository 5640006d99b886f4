#pragma once
// The names new frames get on their page: the class name without its first letter and the
// smallest number free on the page ("Square3").
#include <QString>
#include <vector>

class TObjectPage;

// Names frames of one kind made for one page, one after the other, with a single look over the
// page's names: the page holding PageCount objects when each is named.
class TFrameNames {
public:
  TFrameNames(const TObjectPage* Page, const QString& ClassName);
  // The next frame's name; taken from then on.
  QString Next(int PageCount);

private:
  bool Taken(qlonglong N, int PageCount) const;
  QString FBase;
  // Numbers of the page's "<base><n>" names, sorted, and the smallest that may still be free.
  std::vector<qlonglong> FTaken;
  qlonglong FLowest = 1;
};
