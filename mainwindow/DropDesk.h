#pragma once
// Files the person drops on the window: text files become a text box or merge data, workbooks
// become merge data, pictures become picture boxes at the drop point, documents are opened. The
// boxes one drop makes are one undo step.
#include <QStringList>

class TMainForm;
class QPoint;
struct TPoint;

class TDropDesk {
public:
  explicit TDropDesk(TMainForm& Form) : F(Form) {}
  TDropDesk(const TDropDesk&) = delete;
  TDropDesk& operator=(const TDropDesk&) = delete;

  // Handles the files in order; Pos is a point of the design surface's widget.
  void Drop(const QStringList& Files, const QPoint& Pos);

private:
  // A picture box placed at a document point; false when the file is no picture it can place, and
  // Why then says why where the program knows.
  bool DropPicture(const QString& File, const TPoint& At, QString& Why);
  void DropText(const QString& File, const TPoint& At);
  void DropTextAsData(const QString& File, const TPoint& At);
  void DropWorkbook(const QString& File);

  TMainForm& F;
};
