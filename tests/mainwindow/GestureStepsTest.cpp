// One gesture, one undo step: a command a person gives over several objects or labels grows the
// undo list by one step; one undo gives back the sheet and the label template as they were, and one
// redo replays the gesture.
#include "CommandWindow.h"
#include "LabelSheetWindow.h"
#include "TestSupport.h"
#include "datawindow/DataWindow.h"
#include "dialogs/ZipBoxForm.h"
#include "document/Store.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "job/Gesture.h"
#include "mainwindow/Commands.h"
#include "surface/InplaceEditors.h"
#include "tables/DrawGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TGestureWindow;

struct TGestureRow {
  const char* Name;
  // Puts the objects the gesture works on in place, recording nothing.
  std::function<void(TGestureWindow&)> Setup;
  // The person's gesture.
  std::function<void(TGestureWindow&)> Gesture;
  // The gesture did what it is for.
  std::function<void(TGestureWindow&)> Check;
};

struct TGestureWindow : TLabelSheetWindow, ::testing::WithParamInterface<TGestureRow> {
  std::vector<TdCustomFrame*> Boxes;

  TGestureWindow() { RegisterWindowObjectKinds(); }

  // Three text boxes in labels 1, 2 and 4, selected.
  void ThreeBoxes() {
    for (const auto& [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
      double x = 0, y = 0;
      ASSERT_TRUE(GetLabelPosition(r, c, 0, 0, x, y));
      Boxes.push_back(AddTextBox(*Surface, int(x) + 20, int(y) + 20, 120, 50));
      // Where a box was placed, as the drawing tool, a drop or a paste leaves it.
      Boxes.back()->IndexLeft = Boxes.back()->Left;
      Boxes.back()->IndexTop = Boxes.back()->Top;
    }
    SelectBoxes();
  }
  void SelectBoxes() {
    Surface->UnselectAll();
    for (TdCustomFrame* b : Boxes)
      b->SetSelected(true);
    Surface->UpdatePopupMenu(1);
    QApplication::processEvents();
  }
  // A box on label 1 laid over labels 1 to 4 as linked copies by the apply command; Boxes are the
  // copies, the one on label 1 first and alone selected.
  void LinkedCopies() {
    double x = 0, y = 0;
    ASSERT_TRUE(GetLabelPosition(0, 0, 0, 0, x, y));
    Boxes = {AddTextBox(*Surface, int(x) + 20, int(y) + 20, 120, 50)};
    SelectBoxes();
    ApplyOverLabels(1, 4);
    Boxes.clear();
    for (int i = 0; i < Page->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(Page->GetObj(i))) Boxes.push_back(f);
    ASSERT_EQ(Boxes.size(), 4u);
    std::sort(Boxes.begin(), Boxes.end(),
              [](auto* a, auto* b) { return std::pair(a->Top, a->Left) < std::pair(b->Top, b->Left); });
    Surface->UnselectAll();
    Boxes.front()->SetSelected(true);
    Surface->UpdatePopupMenu(1);
    QApplication::processEvents();
  }
  // A table in label 1, placed where it stands, then repeated over labels 1 to 4 as linked copies;
  // the first stays selected. Tables holds them by place on the sheet.
  std::vector<TDrawGrid*> Tables;
  void LinkedTables() {
    double x = 0, y = 0;
    ASSERT_TRUE(GetLabelPosition(0, 0, 0, 0, x, y));
    Surface->Document().Store->StopStore = true;
    TDrawGrid* g =
        TDrawGrid::CreateDrawGrid(Page, int(x) + 20, int(y) + 20, 90, 40, 2, 2, tpqCenter, tlCenter);
    g->IndexLeft = g->GetLeft();
    g->IndexTop = g->GetTop();
    Surface->Document().Store->StopStore = false;
    Surface->UnselectAll();
    g->SetSelected(true);
    Surface->UpdatePopupMenu(1);
    QApplication::processEvents();
    ApplyOverLabels(1, 4);
    for (int i = 0; i < Page->Count(); ++i)
      if (auto* t = dynamic_cast<TDrawGrid*>(Page->GetObj(i))) Tables.push_back(t);
    ASSERT_EQ(Tables.size(), 4u);
    std::sort(Tables.begin(), Tables.end(), [](auto* a, auto* b) {
      return std::pair(a->GetTop(), a->GetLeft()) < std::pair(b->GetTop(), b->GetLeft());
    });
    Surface->UnselectAll();
    Tables.front()->SetSelected(true);
    for (TDrawGrid* t : Tables) {
      TablesBefore.emplace_back(t->GetLeft(), t->GetTop());
      TablesWere.push_back(t->GetBoundsRect());
    }
  }
  std::vector<TPoint> TablesBefore;
  std::vector<TRect> TablesWere;
  // The first table's cell at Row, Col clicked, so that it alone is selected.
  void ClickCell(int Row, int Col) {
    const TDrawGridCell& c = *Tables.front()->GetCell(Row, Col);
    QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier,
                      At((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2));
    ASSERT_EQ(Tables.front()->SelectedCells.Count(), 1);
    ASSERT_EQ(Tables.front()->SelectedCells.GetItem(0), &c);
  }
  // Every table moved, or grew, alike.
  void ExpectTablesAlike(bool Moved) const {
    const TRect first = Tables.front()->GetBoundsRect(), was = TablesWere.front();
    EXPECT_NE(first, was);
    for (size_t i = 0; i < Tables.size(); ++i) {
      const TRect r = Tables[i]->GetBoundsRect();
      EXPECT_EQ(r.Width() - TablesWere[i].Width(), first.Width() - was.Width()) << i;
      EXPECT_EQ(r.Height() - TablesWere[i].Height(), first.Height() - was.Height()) << i;
      EXPECT_EQ(TPoint(r.Left - TablesWere[i].Left, r.Top - TablesWere[i].Top),
                TPoint(first.Left - was.Left, first.Top - was.Top))
          << i;
      EXPECT_EQ(r.Width() == TablesWere[i].Width(), Moved) << i;
    }
  }
  void ExpectTablesMovedBy(TPoint D) const {
    for (size_t i = 0; i < Tables.size(); ++i)
      EXPECT_EQ(TPoint(Tables[i]->GetLeft(), Tables[i]->GetTop()),
                TPoint(TablesBefore[i].X + D.X, TablesBefore[i].Y + D.Y))
          << i;
  }
  // Three boxes in label 1 laid over labels 20 to 29, across both sheets, as linked copies; Boxes
  // holds the middle copy in label 20, alone selected.
  void LinkedLayout() {
    // The range offers only the labels of the sheets there are.
    Form->ActPage_AddExecute();
    Surface->SetPageIndex(0);
    double x = 0, y = 0;
    ASSERT_TRUE(GetLabelPosition(0, 0, 0, 0, x, y));
    for (int top : {6, 42, 78})
      Boxes.push_back(AddTextBox(*Surface, int(x) + 20, int(y) + top, 100, 28));
    SelectBoxes();
    ApplyOverLabels(20, 10);
    ASSERT_EQ(Surface->Document().GetPages()->Count(), 2);
    Boxes.clear();
    for (int i = 0; i < Page->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(Page->GetObj(i))) Boxes.push_back(f);
    ASSERT_EQ(Boxes.size(), 6u);
    std::sort(Boxes.begin(), Boxes.end(),
              [](auto* a, auto* b) { return std::pair(a->Left, a->Top) < std::pair(b->Left, b->Top); });
    Boxes = {Boxes[1]};
    SelectBoxes();
  }
  // Three boxes of their own, the middle one alone selected.
  void LoneBoxes() {
    ThreeBoxes();
    Boxes = {Boxes[1]};
    SelectBoxes();
  }
  // The objects of every sheet and of the label template by name, back to front.
  std::vector<QStringList> Orders() const {
    std::vector<TPqPage*> pages;
    for (int p = 0; p < Surface->Document().GetPages()->Count(); ++p)
      pages.push_back(Surface->Document().GetPages()->GetPage(p));
    pages.push_back(Form->VirtualReport()->GetSelectedPage());
    std::vector<QStringList> out;
    for (TPqPage* p : pages) {
      out.emplace_back();
      for (int i = 0; i < p->Count(); ++i)
        out.back() << p->GetObj(i)->GetName();
    }
    return out;
  }
  std::vector<QStringList> OrdersBefore;
  int PlaceBefore = -1;
  // Linked copies whose text, typed into one, the others are offered and take.
  void SameTextCopies() {
    LinkedCopies();
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SameText"),
                  QStringLiteral("True"));
    Answers = {IDYES};
  }
  // The first copy opened by a double click, a word typed, the editor closed by Close.
  void TypeIntoTheFirstCopy(const std::function<void(QWidget& Editor)>& Close) {
    const TdCustomFrame& b = *Boxes.front();
    const QPoint middle = At(b.Left + b.Width / 2, b.Top + b.Height / 2);
    QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseDClick(Surface, Qt::LeftButton, Qt::NoModifier, middle);
    QWidget* editor = Surface->InplaceMemoEditor();
    if (!editor || !editor->isVisible()) editor = Surface->InplaceRTFEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("Seoul"));
    Close(*editor);
    ASSERT_FALSE(editor->isVisible());
  }
  // A click on the sheet beside the first copy.
  void ClickBeside() {
    const TdCustomFrame& b = *Boxes.front();
    QTest::mouseClick(Surface, Qt::LeftButton, Qt::NoModifier, At(b.Left + b.Width + 30, b.Top));
  }
  std::vector<QString> Texts;
  std::vector<QString> TextsOf() const {
    std::vector<QString> out;
    for (TdCustomFrame* b : Boxes)
      out.push_back(b->FirstTextCell()->GetText());
    return out;
  }
  void ExpectCopiesTookTheText() const {
    EXPECT_TRUE(Answers.empty()) << "the copies were not offered the text";
    for (TdCustomFrame* b : Boxes)
      EXPECT_TRUE(b->FirstTextCell()->GetText().contains(QLatin1String("Seoul"))) << b->Left;
  }
  // Where Boxes stand before the gesture.
  std::vector<TPoint> Before;
  // And their sizes.
  std::vector<TPoint> Sizes;
  void Remember() {
    Before.clear();
    Sizes.clear();
    for (TdCustomFrame* b : Boxes) {
      Before.emplace_back(b->Left, b->Top);
      Sizes.emplace_back(b->Width, b->Height);
    }
  }
  // Every box moved, and by the same way.
  void ExpectMovedAlike() const {
    const TPoint d(Boxes.front()->Left - Before.front().X, Boxes.front()->Top - Before.front().Y);
    EXPECT_NE(d, TPoint(0, 0));
    for (size_t i = 0; i < Boxes.size(); ++i)
      EXPECT_EQ(TPoint(Boxes[i]->Left - Before[i].X, Boxes[i]->Top - Before[i].Y), d) << i;
  }
  QPoint At(int X, int Y) const {
    const TPoint p = Surface->ClientToCanvas(TPoint(X, Y));
    return QPoint(p.X, p.Y);
  }
  // The left button pressed on the middle of Box, moved by Dx, Dy on the page, released.
  void Drag(const TdCustomFrame& Box, int Dx, int Dy) {
    DragOnSurface(At(Box.Left + Box.Width / 2, Box.Top + Box.Height / 2),
                  At(Box.Left + Box.Width / 2 + Dx, Box.Top + Box.Height / 2 + Dy));
  }
  // The first box's grip on the middle of its left (Left) or top edge dragged by Dx, Dy on the
  // page: the box moves as well as changing its size.
  void DragEdgeGrip(bool Left, int Dx, int Dy) {
    const TdCustomFrame& b = *Boxes.front();
    const TPoint grip = Left ? TPoint(b.Left, b.Top + b.Height / 2) : TPoint(b.Left + b.Width / 2, b.Top);
    bool found = false;
    for (int i = 0; i < b.Handles->Count(); ++i)
      if (TStretchHandle* h = b.Handles->Items(i); h->GetStyle() == hsSize && h->GetVisible())
        found |= std::abs(h->DiagramPoint().X - grip.X) <= 1 && std::abs(h->DiagramPoint().Y - grip.Y) <= 1;
    ASSERT_TRUE(found) << "no grip on the edge";
    DragOnSurface(At(grip.X, grip.Y), At(grip.X + Dx, grip.Y + Dy));
  }
  // Every box moved by D and grew by Grow, alike.
  void ExpectReshapedAlike(TPoint D, TPoint Grow) const {
    for (size_t i = 0; i < Boxes.size(); ++i) {
      EXPECT_EQ(TPoint(Boxes[i]->Left - Before[i].X, Boxes[i]->Top - Before[i].Y), D) << i;
      EXPECT_EQ(TPoint(Boxes[i]->Width - Sizes[i].X, Boxes[i]->Height - Sizes[i].Y), Grow) << i;
    }
  }
  // The first table's position mark (Moves) or size mark, shown by the pointer over the table,
  // pressed and dragged 40 and 30 pixels of the window right and down.
  void DragTableMark(bool Moves) {
    TDrawGrid& t = *Tables.front();
    // Two moves: a move to where the pointer already is reaches no widget.
    for (int in : {5, 10})
      QTest::mouseMove(Surface, At(t.GetLeft() + in, t.GetTop() + in));
    ASSERT_TRUE(t.IsDragPaneShown()) << "the pointer over the table shows no marks";
    const TRect mark = Moves ? t.GetPositionMarkRect() : t.GetSizeMarkRect();
    const QPoint grab((mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2);
    DragOnSurface(grab, grab + QPoint(40, 30));
  }
  void DragOnSurface(QPoint from, QPoint to) {
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, from);
    for (const QPoint p : {(from + to) / 2, to}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(p), Surface->mapToGlobal(QPointF(p)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(Surface, &move);
    }
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, to);
  }
  void DropFiles(const std::vector<std::pair<QString, QByteArray>>& Files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& [name, bytes] : Files) {
      QFile f(Folder.Path(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
      urls << QUrl::fromLocalFile(f.fileName());
    }
    data.setUrls(urls);
    const QPointF pos = Form->mapFromGlobal(Surface->mapToGlobal(At(60, 60)));
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &drop);
  }
  // The picture command answered with a small picture file.
  void PutPicture() {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = Folder.Path(QStringLiteral("blue.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    TModalHook previous = SetModalHook([path](QDialog& D) {
      auto* files = qobject_cast<QFileDialog*>(&D);
      if (!files) return int(mrCancel);
      files->selectFile(path);
      return int(mrOk);
    });
    Trigger(TCommand::ActInsert_insImage);
    SetModalHook(previous);
  }
  void Trigger(TCommand C) {
    Form->ActListUpdate();
    QAction* a = Form->Action(C);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled()) << NameOf(C);
    a->trigger();
  }
  void ClickButton(const QString& Name) {
    auto* b = Form->findChild<QToolButton*>(Name);
    ASSERT_NE(b, nullptr) << Name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

// An arrow key with no cell beyond the selected one in its direction moves the whole table, and
// its linked copies with it, by one step.
TGestureRow ArrowOffALinkedTable(const char* Name, Qt::Key Key, Qt::KeyboardModifiers Modifiers, TPoint D) {
  return {Name,
          [](TGestureWindow& W) {
            W.LinkedTables();
            W.ClickCell(1, 1);
          },
          [=](TGestureWindow& W) { QTest::keyClick(W.Surface, Key, Modifiers); },
          [=](TGestureWindow& W) { W.ExpectTablesMovedBy(D); }};
}

// A drawing-order command on the one selected box; Took: it stands where the command puts it, from
// the place it had.
TGestureRow OrderRow(const char* Name, void (TGestureWindow::*Setup)(),
                     std::function<void(TGestureWindow&)> Command,
                     bool (*Took)(const TGestureWindow& W, int Was)) {
  return {Name, [Setup](TGestureWindow& W) { (W.*Setup)(); },
          [Command](TGestureWindow& W) {
            W.OrdersBefore = W.Orders();
            W.PlaceBefore = W.Page->IndexOf(W.Boxes.front());
            Command(W);
          },
          [Took, Name](TGestureWindow& W) {
            EXPECT_TRUE(Took(W, W.PlaceBefore)) << Name;
            EXPECT_NE(W.Orders(), W.OrdersBefore);
          }};
}
void ToFront(TGestureWindow& W) {
  W.Trigger(TCommand::ActEdit_BringToFront);
}
void ToBack(TGestureWindow& W) {
  W.Trigger(TCommand::ActEdit_SendToBack);
}
void StepFront(TGestureWindow& W) {
  W.ClickButton(QStringLiteral("btnStepFront"));
}
void StepBack(TGestureWindow& W) {
  W.ClickButton(QStringLiteral("btnStepBack"));
}
// Nothing but the box's own linked copies lies beyond it towards the front (Step 1) or the back (-1).
bool OnlyCopiesBeyond(const TGestureWindow& W, int Step) {
  const TPqControl* box = W.Boxes.front();
  for (int i = W.Page->IndexOf(box) + Step; i >= 0 && i < W.Page->Count(); i += Step)
    if (box->OnlyName.isEmpty() || W.Page->GetObj(i)->OnlyName != box->OnlyName) return false;
  return true;
}
bool Front(const TGestureWindow& W, int) {
  return OnlyCopiesBeyond(W, 1);
}
bool Back(const TGestureWindow& W, int) {
  return OnlyCopiesBeyond(W, -1);
}
bool OneFront(const TGestureWindow& W, int Was) {
  return W.Page->IndexOf(W.Boxes.front()) == Was + 1;
}
bool OneBack(const TGestureWindow& W, int Was) {
  return W.Page->IndexOf(W.Boxes.front()) == Was - 1;
}

const TGestureRow kRows[] = {
    OrderRow("BringToFrontOfALinkedLayout", &TGestureWindow::LinkedLayout, ToFront, Front),
    OrderRow("SendToBackOfALinkedLayout", &TGestureWindow::LinkedLayout, ToBack, Back),
    OrderRow("StepFrontInALinkedLayout", &TGestureWindow::LinkedLayout, StepFront, OneFront),
    OrderRow("StepBackInALinkedLayout", &TGestureWindow::LinkedLayout, StepBack, OneBack),
    OrderRow("BringToFrontOfALoneBox", &TGestureWindow::LoneBoxes, ToFront, Front),
    OrderRow("SendToBackOfALoneBox", &TGestureWindow::LoneBoxes, ToBack, Back),
    OrderRow("StepFrontOfALoneBox", &TGestureWindow::LoneBoxes, StepFront, OneFront),
    OrderRow("StepBackOfALoneBox", &TGestureWindow::LoneBoxes, StepBack, OneBack),
    {"BoldOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.ClickButton(QStringLiteral("btnBold")); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes)
         EXPECT_TRUE(b->Font->HasStyle(fsBold));
     }},
    {"UnderlineOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.ClickButton(QStringLiteral("btnUnderline")); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes)
         EXPECT_TRUE(b->Font->HasStyle(fsUnderline));
     }},
    {"TextPositionOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.Trigger(TCommand::ActFormat_AlignBR); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes) {
         EXPECT_EQ(b->AlHorzPos, tpqRightJustify);
         EXPECT_EQ(b->AlVertPos, tlBottom);
       }
     }},
    {"HorizontalTextPlaceOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.Trigger(TCommand::ActFormat_AlignR); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes)
         EXPECT_EQ(b->AlHorzPos, tpqRightJustify);
     }},
    {"AddressInsertionOverTwentyOneLabels", [](TGestureWindow& W) { W.Answers = {IDNO}; },
     [](TGestureWindow& W) {
       TModalHook previous = SetModalHook(AnswerInside([](QDialog& D) {
         auto* box = dynamic_cast<TZipBox*>(&D);
         if (!box) return D.reject();
         for (auto [edit, text] : {std::pair{box->Addr1Edit, "Sejong-daero 175"},
                                   {box->Addr2Edit, "3F"},
                                   {box->txtOffice, "Tagweller"},
                                   {box->txtName, "Kim"},
                                   {box->txtZipcode, "03154"}}) {
           edit->setFocus();
           edit->selectAll();
           QTest::keyClick(edit, Qt::Key_Delete);
           Type(edit, QString::fromLatin1(text));
         }
         for (QCheckBox* c : {box->chkInsADD, box->chkAddDevide, box->chkInsOffice, box->chkInsName,
                              box->chkInsZipcode, box->chkInsZipBar})
           if (!c->isChecked()) QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, c->height() / 2));
         box->RangeEdit1->setValue(1);
         box->RangeEdit2->setValue(21);
         QTest::mouseClick(box->btnOK, Qt::LeftButton);
       }));
       W.ClickButton(QStringLiteral("btnZipcode"));
       SetModalHook(previous);
     },
     [](TGestureWindow& W) {
       EXPECT_EQ(W.Page->Count(), 21 * 6);
       EXPECT_EQ(W.Form->VirtualReport()->GetSelectedPage()->Count(), 6);
     }},
    {"DropOfTwoTextFiles",
     [](TGestureWindow& W) {
       W.Answers = {IDYES, IDYES};
     }, // as text boxes
     [](TGestureWindow& W) {
       W.DropFiles({{"one.txt", "first"}, {"two.txt", "second"}});
     },
     [](TGestureWindow& W) { EXPECT_EQ(W.Page->Count(), 2); }},
    {"PasteOfThreeBoxes",
     [](TGestureWindow& W) {
       W.ThreeBoxes();
       W.Trigger(TCommand::ActEdit_Copy);
     },
     [](TGestureWindow& W) { W.Trigger(TCommand::ActEdit_Paste); },
     [](TGestureWindow& W) { EXPECT_EQ(W.Page->Count(), 6); }},
    {"DragOfThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) {
       W.Remember();
       W.Drag(*W.Boxes.front(), 30, 20);
     },
     [](TGestureWindow& W) { W.ExpectMovedAlike(); }},
    {"DragOfALinkedCopy", [](TGestureWindow& W) { W.LinkedCopies(); },
     [](TGestureWindow& W) {
       W.Remember();
       W.Drag(*W.Boxes.front(), 30, 20);
     },
     [](TGestureWindow& W) { W.ExpectMovedAlike(); }},
    // A grip on the left or top edge moves the box as well as sizing it, and its copies go along.
    {"LeftGripDragOfALinkedCopy", [](TGestureWindow& W) { W.LinkedCopies(); },
     [](TGestureWindow& W) {
       W.Remember();
       W.DragEdgeGrip(true, -10, 0);
     },
     [](TGestureWindow& W) { W.ExpectReshapedAlike(TPoint(-10, 0), TPoint(10, 0)); }},
    {"TopGripDragOfALinkedCopy", [](TGestureWindow& W) { W.LinkedCopies(); },
     [](TGestureWindow& W) {
       W.Remember();
       W.DragEdgeGrip(false, 0, 8);
     },
     [](TGestureWindow& W) { W.ExpectReshapedAlike(TPoint(0, 8), TPoint(0, -8)); }},
    {"CtrlArrowOnALinkedTable", [](TGestureWindow& W) { W.LinkedTables(); },
     [](TGestureWindow& W) { QTest::keyClick(W.Surface, Qt::Key_Right, Qt::ControlModifier); },
     [](TGestureWindow& W) {
       for (size_t i = 0; i < W.Tables.size(); ++i)
         EXPECT_EQ(TPoint(W.Tables[i]->GetLeft(), W.Tables[i]->GetTop()),
                   TPoint(W.TablesBefore[i].X + 1, W.TablesBefore[i].Y))
             << i;
     }},
    {"PositionMarkDragOfALinkedTable", [](TGestureWindow& W) { W.LinkedTables(); },
     [](TGestureWindow& W) { W.DragTableMark(true); }, [](TGestureWindow& W) { W.ExpectTablesAlike(true); }},
    {"SizeMarkDragOfALinkedTable", [](TGestureWindow& W) { W.LinkedTables(); },
     [](TGestureWindow& W) { W.DragTableMark(false); },
     [](TGestureWindow& W) { W.ExpectTablesAlike(false); }},
    // The data window's edit of a property of a linked copy, after a drag of the copy was undone:
    // the copies take the property edited, not the move undone before it. The window's grid makes
    // no edit of its own, so the edit is made here as a command makes one, and the data window's
    // change event names the property.
    {"DataWindowEditOfALinkedCopyAfterAnUndo",
     [](TGestureWindow& W) {
       W.LinkedCopies();
       W.Drag(*W.Boxes.front(), 30, 20);
       W.Trigger(TCommand::ActEdit_Undo);
     },
     [](TGestureWindow& W) {
       TGesture edit(W.Form->Job);
       TdCustomFrame& b = *W.Boxes.front();
       edit.Update(b, TChange::FontColor, [&b] {
         TFont f = *b.Font;
         f.Color = clRed;
         b.ChangeFont(f);
       });
       W.Form->FInspector->FOnModify(nullptr, TChange::FontColor);
     },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes)
         EXPECT_EQ(b->Font->Color, clRed) << b->Left;
     }},
    ArrowOffALinkedTable("RightOffALinkedTable", Qt::Key_Right, Qt::NoModifier, TPoint(1, 0)),
    ArrowOffALinkedTable("ShiftDownOffALinkedTable", Qt::Key_Down, Qt::ShiftModifier, TPoint(0, 5)),
    {"TypingIntoALinkedCopyClosedByAClickBeside", [](TGestureWindow& W) { W.SameTextCopies(); },
     [](TGestureWindow& W) {
       W.TypeIntoTheFirstCopy([&W](QWidget&) {
         const TdCustomFrame& b = *W.Boxes.front();
         QTest::mouseClick(W.Surface, Qt::LeftButton, Qt::NoModifier, W.At(b.Left + b.Width + 30, b.Top));
       });
     },
     [](TGestureWindow& W) { W.ExpectCopiesTookTheText(); }},
    {"TypingIntoALinkedCopyClosedByCtrlEnter", [](TGestureWindow& W) { W.SameTextCopies(); },
     [](TGestureWindow& W) {
       W.TypeIntoTheFirstCopy(
           [](QWidget& Editor) { QTest::keyClick(&Editor, Qt::Key_Return, Qt::ControlModifier); });
     },
     [](TGestureWindow& W) { W.ExpectCopiesTookTheText(); }},
    // A No to the copies after a Yes before it: the copies keep the text they took with the Yes.
    {"TypingIntoALinkedCopyWhoseCopiesAreRefusedTheText",
     [](TGestureWindow& W) {
       W.SameTextCopies();
       W.TypeIntoTheFirstCopy([&W](QWidget&) { W.ClickBeside(); });
       W.ExpectCopiesTookTheText();
       W.Answers = {IDNO};
     },
     [](TGestureWindow& W) {
       W.Texts = W.TextsOf();
       W.TypeIntoTheFirstCopy([&W](QWidget&) { W.ClickBeside(); });
     },
     [](TGestureWindow& W) {
       EXPECT_TRUE(W.Answers.empty()) << "the copies were not offered the text";
       const std::vector<QString> now = W.TextsOf();
       EXPECT_NE(now.front(), W.Texts.front());
       for (size_t i = 1; i < now.size(); ++i)
         EXPECT_EQ(now[i], W.Texts[i]) << i;
     }},
    {"AlignToTheMiddleOfTheLabels", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) {
       W.Remember();
       W.ClickButton(QStringLiteral("btnAlign"));
       W.ClickButton(QStringLiteral("btnAlignKind1"));
     },
     [](TGestureWindow& W) {
       for (size_t i = 0; i < W.Boxes.size(); ++i) {
         EXPECT_GT(W.Boxes[i]->Left, W.Before[i].X);
         EXPECT_EQ(W.Boxes[i]->Top, W.Before[i].Y);
       }
     }},
    {"DeleteOfALinkedCopyWithItsCopies",
     [](TGestureWindow& W) {
       W.LinkedCopies();
       W.Captions.clear();
       W.Answers = {IDYES};
     },
     [](TGestureWindow& W) {
       W.Surface->setFocus();
       QTest::keyClick(W.Surface, Qt::Key_Delete);
     },
     [](TGestureWindow& W) {
       EXPECT_EQ(W.Captions.size(), 1u);
       EXPECT_EQ(W.Page->Count(), 0);
       EXPECT_EQ(W.Form->VirtualReport()->GetSelectedPage()->Count(), 0);
     }},
    {"PictureIntoThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.PutPicture(); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes) {
         EXPECT_EQ(b->GetPicture()->Width(), 16);
         EXPECT_TRUE(b->Art->GetVisible());
       }
     }},
    {"RotationOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.ClickButton(QStringLiteral("BtnRightRotate")); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes)
         EXPECT_EQ(b->GetAngle(), 90);
     }},
    {"ShadowOverThreeBoxes", [](TGestureWindow& W) { W.ThreeBoxes(); },
     [](TGestureWindow& W) { W.Trigger(TCommand::ActInsert_insShadow); },
     [](TGestureWindow& W) {
       for (TdCustomFrame* b : W.Boxes)
         EXPECT_TRUE(b->Shadow.Made() && b->Shadow->GetVisible());
     }},
    {"FontSizeOverALinkedCopyAndTwoBoxes",
     [](TGestureWindow& W) {
       W.LinkedCopies();
       for (const auto& [r, c] : {std::pair{2, 0}, {2, 1}}) {
         double x = 0, y = 0;
         ASSERT_TRUE(W.GetLabelPosition(r, c, 0, 0, x, y));
         AddTextBox(*W.Surface, int(x) + 20, int(y) + 20, 120, 50)->SetSelected(true);
       }
       W.Surface->UpdatePopupMenu(1);
     },
     [](TGestureWindow& W) {
       auto* size = W.Form->findChild<QComboBox*>(QStringLiteral("cmbFS"));
       ASSERT_NE(size, nullptr);
       ASSERT_TRUE(size->isEnabled());
       size->lineEdit()->selectAll();
       QTest::keyClicks(size->lineEdit(), QStringLiteral("20"));
       QTest::keyClick(size->lineEdit(), Qt::Key_Return);
     },
     [](TGestureWindow& W) {
       for (int i = 0; i < W.Page->Count(); ++i)
         EXPECT_EQ(W.Page->GetObj(i)->Font->GetSize(), 20) << i;
     }},
};

TEST_P(TGestureWindow, IsOneUndoStepThatUndoAndRedoTakeWhole) {
  const TGestureRow& row = GetParam();
  row.Setup(*this);
  ASSERT_FALSE(HasFatalFailure());
  const QByteArray before = Everything();
  const int steps = StepsDone();
  row.Gesture(*this);
  row.Check(*this);
  const QByteArray after = Everything();
  ASSERT_NE(after, before) << "the gesture changed nothing";
  EXPECT_EQ(StepsDone(), steps + 1);
  EXPECT_TRUE(Store().GetModified());

  Trigger(TCommand::ActEdit_Undo);
  EXPECT_EQ(StepsDone(), steps);
  EXPECT_EQ(Everything(), before) << "one undo gives everything back";
  Trigger(TCommand::ActEdit_Redo);
  EXPECT_EQ(StepsDone(), steps + 1);
  EXPECT_EQ(Everything(), after) << "one redo replays the whole gesture";
}

INSTANTIATE_TEST_SUITE_P(Gestures, TGestureWindow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TGestureRow>& I) {
                           return std::string(I.param.Name);
                         });

} // namespace
