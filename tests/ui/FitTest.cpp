// The windows of a person's first hour on a 1024 x 768 screen, at the smallest and the largest
// dialog font the options offer, in both languages, as real windows under a window manager: no
// caption is wider than the control that shows it, no control sticks out of its window, the dialog
// font reaches every window, menu and message box, the left tools show whole, and with data linked
// the labels keep at least half the window's width beside the data window and the link panel.
// With TW_FIT_SHOTS naming a folder, every view is also photographed there, at 1366 x 768 too.
#include "CommandWindow.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "XInput.h"
#include "XServer.h"

#include "base/PqIni.h"
#include "datawindow/CharBox.h"
#include "datawindow/DataWindow.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/NewJob.h"
#include "dialogs/WizardForm.h"
#include "document/ObjectKinds.h"
#include "document/ReportServices.h"
#include "document/objects/Registry.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ShapePalette.h"
#include "mainwindow/SidePanels.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"
#include "tables/DrawGrid.h"
#include "tests/common/NewJobAnswer.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <set>

namespace {

// What a shown window laid out and queued, done.
void Settle() {
  xinput::Settle();
}

QString ShotDir() {
  return qEnvironmentVariable("TW_FIT_SHOTS");
}

// The text as painted: a mnemonic's '&' takes no room, "&&" shows one '&'.
QString Painted(QString Text) {
  Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  Text.remove(QLatin1Char('&'));
  Text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return Text;
}

int Widest(const QFontMetrics& M, const QString& Text) {
  int w = 0;
  for (const QString& line : Painted(Text).split(QLatin1Char('\n')))
    w = std::max(w, M.horizontalAdvance(line));
  return w;
}

// Scrolled content shows through its scroll area; a ruler is longer than its strip and slides.
bool InsideScrolledContent(QWidget* W) {
  if (W->objectName().endsWith(QLatin1String("Ruler"))) return true;
  for (QWidget* p = W->parentWidget(); p; p = p->parentWidget())
    if (p->objectName() == QLatin1String("qt_scrollarea_viewport")) return true;
  return false;
}

// What one view shows wrong: captions wider than their controls, controls out of their parent,
// face names with Qt's font maker, a font other than the dialog font.
class TFitCheck {
public:
  TFitCheck(QString View, double Points) : FView(std::move(View)), FPoints(Points) {}
  QStringList Faults;

  void Window(QWidget* Root) {
    Font(Root);
    for (QWidget* w : Root->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(Root) || w->isWindow()) continue;
      Texts(w);
      // A control standing partly outside its parent is cut; scrolled content and Qt's own parts
      // are their scroll area's and style's to show.
      QWidget* parent = w->parentWidget();
      if (parent && !InsideScrolledContent(w) && !w->objectName().startsWith(QLatin1String("qt_")) &&
          !parent->objectName().startsWith(QLatin1String("qt_")) && !parent->rect().contains(w->geometry()) &&
          w->width() > 0 && w->height() > 0)
        Fault(w, QStringLiteral("sticks out of %1 (%2,%3 %4x%5 in %6x%7)")
                     .arg(parent->objectName())
                     .arg(w->x())
                     .arg(w->y())
                     .arg(w->width())
                     .arg(w->height())
                     .arg(parent->width())
                     .arg(parent->height()));
    }
  }

  // The dialog font, or the size of it: a face of its own (a sample, a preview) keeps its face.
  void Font(QWidget* W) {
    const double points = QFontInfo(W->font()).pointSizeF();
    if (std::abs(points - FPoints) > 0.6)
      Fault(W, QStringLiteral("%1 pt where the dialog font is %2 pt").arg(points).arg(FPoints));
  }

  void Texts(QWidget* W) {
    const QFontMetrics m = W->fontMetrics();
    // Windows drawn for the smallest face grow with a larger one: a box or button that stays as low
    // as it was drawn squeezes its text against its frame. A few pixels under Qt's wish still show
    // the text whole (a form held to the screen's height is a little lower).
    if (FPoints > 9 && (qobject_cast<QLineEdit*>(W) || qobject_cast<QComboBox*>(W) ||
                        qobject_cast<QAbstractSpinBox*>(W) || qobject_cast<QPushButton*>(W))) {
      QWidget* p = W->parentWidget();
      if (!qobject_cast<QComboBox*>(p) && !qobject_cast<QAbstractSpinBox*>(p) &&
          W->height() + 3 < W->minimumSizeHint().height())
        Fault(W, QStringLiteral("%1 px high, its text needs %2")
                     .arg(W->height())
                     .arg(W->minimumSizeHint().height()));
    }
    QStyle* style = W->style();
    if (auto* l = qobject_cast<QLabel*>(W)) {
      // The status bar's fields give up their end on purpose and show the whole text in their tip.
      if (l->inherits("TStatusLabel")) return;
      if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText ||
          Qt::mightBeRichText(l->text()))
        return;
      const int need = Widest(m, l->text()) + 2 * l->margin() + std::max(0, l->indent());
      if (need > l->contentsRect().width() + 1) Cut(W, l->text(), need, l->contentsRect().width());
    } else if (auto* t = qobject_cast<QToolButton*>(W)) {
      if (t->toolButtonStyle() == Qt::ToolButtonIconOnly || t->text().isEmpty()) return;
      int room = t->width() - 4;
      if (t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !t->icon().isNull())
        room -= t->iconSize().width() + 4;
      if (t->popupMode() == QToolButton::MenuButtonPopup)
        room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, t);
      if (Widest(m, t->text()) > room) Cut(W, t->text(), Widest(m, t->text()), room);
    } else if (auto* c = qobject_cast<QCheckBox*>(W)) {
      const int room = c->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c) -
                       style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, c);
      if (!c->text().isEmpty() && Widest(m, c->text()) > room) Cut(W, c->text(), Widest(m, c->text()), room);
    } else if (auto* r = qobject_cast<QRadioButton*>(W)) {
      const int room = r->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r) -
                       style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r);
      if (!r->text().isEmpty() && Widest(m, r->text()) > room) Cut(W, r->text(), Widest(m, r->text()), room);
    } else if (auto* b = qobject_cast<QPushButton*>(W)) {
      int room = b->width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) - 2;
      if (!b->icon().isNull()) room -= b->iconSize().width() + 4;
      if (b->menu()) room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
      if (!b->text().isEmpty() && Widest(m, b->text()) > room) Cut(W, b->text(), Widest(m, b->text()), room);
    } else if (auto* g = qobject_cast<QGroupBox*>(W)) {
      if (!g->title().isEmpty() && Widest(m, g->title()) + 12 > g->width())
        Cut(W, g->title(), Widest(m, g->title()) + 12, g->width());
    } else if (auto* tabs = qobject_cast<QTabBar*>(W)) {
      for (int i = 0; i < tabs->count(); ++i) {
        const int need = Widest(m, tabs->tabText(i)) + 4;
        if (need > tabs->tabRect(i).width()) Cut(W, tabs->tabText(i), need, tabs->tabRect(i).width());
      }
    } else if (auto* box = qobject_cast<QComboBox*>(W)) {
      // Qt names a family that several font makers ship "Family [Maker]"; a person knows the family.
      static const QRegularExpression maker(QStringLiteral(" \\[[^\\]]+\\]$"));
      if (maker.match(box->currentText()).hasMatch())
        Fault(W, QStringLiteral("face shown as \"%1\"").arg(box->currentText()));
    } else if (auto* list = qobject_cast<QListWidget*>(W); list && list->viewMode() == QListView::IconMode) {
      // Captions under pictures wrap between words; a word or a line that does not fit is cut.
      for (int i = 0; i < list->count(); ++i) {
        const QRect cell = list->visualItemRect(list->item(i));
        const QString text = list->item(i)->text();
        const QRect need = m.boundingRect(QRect(0, 0, cell.width() - 4, 1000), Qt::TextWordWrap, text);
        int word = 0;
        for (const QString& part : text.split(QLatin1Char(' ')))
          word = std::max(word, m.horizontalAdvance(part));
        if (word > cell.width() - 4 || need.height() + list->iconSize().height() > cell.height())
          Cut(W, text, std::max(word, need.height()), cell.width());
      }
    }
  }

  void Menu(QMenu* M) {
    Font(M);
    const QFontMetrics m = M->fontMetrics();
    for (QAction* a : M->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      const QRect r = M->actionGeometry(a);
      if (!r.isEmpty() && Widest(m, a->text().section(QLatin1Char('\t'), 0, 0)) > r.width())
        Cut(M, a->text(), Widest(m, a->text()), r.width());
    }
  }

  void Fault(QObject* Where, const QString& What) {
    Faults << QStringLiteral("%1: %2 (%3)").arg(FView, What, Where->objectName());
  }

private:
  QString FView;
  double FPoints;
  void Cut(QWidget* W, const QString& Text, int Need, int Has) {
    Fault(W, QStringLiteral("\"%1\" needs %2 px, has %3").arg(Text).arg(Need).arg(Has));
  }
};

QRect InWindow(QWidget* W, QWidget* Window) {
  return QRect(W->mapTo(Window, QPoint(0, 0)), W->size());
}

struct TFitCase {
  int Points;
  int Language;
};

class FitWindows : public ::testing::TestWithParam<TFitCase> {
protected:
  TTempProgramFolder Folder;
  std::unique_ptr<TMainForm> Form;
  QTemporaryDir Dir;
  QStringList Faults;
  QFont PreviousFont = QApplication::font();
  QString PreviousStyle = QApplication::style()->name();
  TModalHook PreviousModal;
  TMessageBoxHook PreviousBox;
  // What the next modal dialog is answered with; by default it is looked at and cancelled.
  std::function<int(QDialog&)> OnDialog;
  QString Workbook;
  int Frame = 0;

  void SetUp() override {
    REQUIRE_X_SERVER();
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
    QApplication::setStyle(QStringLiteral("Fusion"));
    InstallUiFont();
    const TFitCase c = GetParam();
    auto env = [](const char* Key, const QString& Value) {
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key), Value);
    };
    env("SystemFN", QString::fromLatin1(UiFontFamily));
    env("SystemFS", QString::number(c.Points));
    env("Language", c.Language ? QStringLiteral("English") : QStringLiteral("Korean"));
    Workbook = TestDataPath(QStringLiteral("sheet/mailing200.xlsx"));
    PreviousBox = SetMessageBoxHook([](const TMessageBoxCall& C) {
      const unsigned buttons = C.Flags & 0xF;
      return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? int(IDYES) : int(IDOK);
    });
    PreviousModal = SetModalHook([this](QDialog& D) { return Answer(D); });
    Form = std::make_unique<TMainForm>();
    Form->show();
    ASSERT_TRUE(xinput::Exposed(Form.get()));
    Settle();
    // The window manager tells the frame it drew around the window when it is ready to.
    WaitUntil([&] { return Form->frameGeometry().height() > Form->geometry().height(); });
    Frame = Form->frameGeometry().height() - Form->geometry().height();
  }

  void TearDown() override {
    Form.reset();
    if (PreviousModal || PreviousBox) {
      SetModalHook(PreviousModal);
      SetMessageBoxHook(PreviousBox);
    }
    Application.SetLanguage(0);
    QApplication::setFont(PreviousFont);
    QApplication::setStyle(PreviousStyle);
  }

  QString Name(const QString& View) const {
    return QStringLiteral("%1-%2pt-%3")
        .arg(View)
        .arg(GetParam().Points)
        .arg(GetParam().Language ? "en" : "ko");
  }

  void Shot(QWidget* W, const QString& View) {
    const QString dir = ShotDir();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    W->grab().save(QStringLiteral("%1/%2.png").arg(dir, Name(View)));
  }

  void Look(QWidget* W, const QString& View) {
    TFitCheck check(Name(View), GetParam().Points);
    check.Window(W);
    Faults << check.Faults;
    Shot(W, View);
  }

  // The window as a 768-pixel screen of that width holds it, the window manager's frame included.
  void ScreenWidth(int Width) {
    const QSize size(Width, 768 - Frame);
    Form->resize(size);
    EXPECT_TRUE(WaitUntil([&] { return Form->size() == size; })) << "the window kept its size";
    Settle();
  }

  void ClickTab(int Index) {
    QTabBar* tabs = Form->pgSelect->tabBar();
    if (Form->pgSelect->currentIndex() != Index) xinput::ClickAt(tabs, tabs->tabRect(Index).center());
    Settle();
  }

  int Answer(QDialog& D) {
    if (auto* files = qobject_cast<QFileDialog*>(&D)) {
      files->selectFile(Workbook);
      return int(mrOk);
    }
    if (OnDialog) return OnDialog(D);
    if (auto* job = qobject_cast<TNewJobForm*>(&D)) return ChooseProduct(*job);
    return int(mrCancel);
  }

  // Opens the dialog a command shows, looks at it and at what Then shows in it, and cancels it.
  void LookAtDialog(const char* Command, const QString& View, std::function<void(QDialog&)> Then = {}) {
    QAction* a = Form->CommandNamed(QString::fromLatin1(Command));
    ASSERT_NE(a, nullptr) << Command;
    LookAtWindow([this, a] { RunCommand(a); }, View, std::move(Then));
  }

  // A command run as a person runs it: a click on its shown button, else on its item in the menu
  // of a shown button, else its key.
  void RunCommand(QAction* A) {
    for (auto* b : Form->findChildren<QToolButton*>())
      if ((b->defaultAction() == A || b->property("Command").toString() == A->objectName()) &&
          b->isEnabled()) {
        xinput::ShowTabOf(b);
        if (!b->isVisible()) continue;
        xinput::ClickAt(b, b->rect().center());
        return;
      }
    // A menu item runs the command itself or names it.
    const auto itemIn = [A](QMenu* M) -> QAction* {
      for (QAction* a : M ? M->actions() : QList<QAction*>())
        if (a == A || a->property("Command").toString() == A->objectName()) return a;
      return nullptr;
    };
    for (auto* b : Form->findChildren<QToolButton*>())
      if (QAction* item = b->menu() ? itemIn(b->menu()) : nullptr; item && b->isEnabled()) {
        xinput::ShowTabOf(b);
        if (b->isVisible() && xinput::ChooseFromButton(Form.get(), item)) return;
      }
    // The right click on what is selected on the sheet.
    auto* surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    if (TPqPage* page = surface->Document().GetSelectedPage(); page && page->SelectedCount() > 0)
      if (QAction* item = itemIn(Form->SurfaceMenu(surface->PopupMenuKind))) {
        const TRect r = page->GetSelectedObject(0)->SurroundRect();
        const TPoint p = surface->ClientToCanvas(TPoint(r.Left + 10, r.Top + 10));
        if (xinput::ChooseFrom(surface, QPoint(p.X, p.Y), item, 3)) return;
      }
    if (!A->shortcut().isEmpty()) {
      // xdotool's names: the modifiers in small letters, a letter key small, a named key as it is.
      QStringList parts = A->shortcut().toString(QKeySequence::PortableText).split(QLatin1Char('+'));
      for (QString& part : parts)
        if (&part != &parts.last() || part.size() == 1) part = part.toLower();
      xinput::Key(parts.join(QLatin1Char('+')).toLatin1().constData());
      return;
    }
    ADD_FAILURE() << A->objectName().toStdString() << " is nowhere a person runs it";
  }
  void LookAtWindow(const std::function<void()>& Open, const QString& View,
                    std::function<void(QDialog&)> Then = {}) {
    bool seen = false;
    OnDialog = [&](QDialog& D) {
      seen = true;
      D.show();
      EXPECT_TRUE(xinput::Exposed(&D)) << View.toStdString();
      Settle();
      EXPECT_TRUE(D.screen()->availableGeometry().contains(D.frameGeometry()))
          << View.toStdString() << " leaves the screen";
      Look(&D, View);
      if (Then) Then(D);
      D.hide();
      return int(mrCancel);
    };
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before.insert(w);
    Open();
    Settle();
    OnDialog = nullptr;
    // Windows that stay open beside the main window (find, replace).
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu*>(w)) shown << w;
    for (const QPointer<QWidget>& w : shown) {
      if (!w || !w->isVisible()) continue;
      seen = true;
      Look(w, View);
      w->close();
      Settle();
    }
    EXPECT_TRUE(seen) << View.toStdString() << " showed nothing";
  }

  // Opens the workbook through the data tab as a person does; the question to link it is answered
  // Yes, and the link panel is shown.
  void LinkData() {
    ClickTab(1);
    auto* open = Form->findChild<QToolButton*>(QStringLiteral("btnOpenDB"));
    ASSERT_NE(open, nullptr);
    xinput::ClickAt(open, QPoint(8, open->height() / 2));
    Settle();
    ASSERT_TRUE(Form->FInspector && Form->FInspector->isVisible()) << "the data window did not show";
    ClickTab(0);
    ShowLinkPanel();
  }

  // The link panel as its button on the left tools shows it.
  void ShowLinkPanel() {
    if (!Form->DBPanel || !Form->DBPanel->isVisible()) {
      auto* prop = Form->findChild<QToolButton*>(QStringLiteral("btnDBProp"));
      ASSERT_TRUE(prop && prop->isEnabled()) << "the link panel's button is not there";
      xinput::ClickAt(prop, prop->rect().center());
      Settle();
    }
    ASSERT_TRUE(Form->DBPanel && Form->DBPanel->isVisible()) << "the link panel did not show";
  }

  // Draws a box across the first label with the tool of the left panel's button Tool.
  void DrawWithTool(const char* Tool) {
    auto* button = Form->findChild<QToolButton*>(QString::fromLatin1(Tool));
    ASSERT_NE(button, nullptr) << Tool;
    xinput::ShowTabOf(button);
    xinput::ClickAt(button, button->rect().center());
    auto* surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_NE(surface, nullptr);
    double x = 0, y = 0;
    ASSERT_TRUE(LabelCellPosition(Form->drReport(), 0, 0, 0, 0, x, y));
    auto at = [surface](double X, double Y) {
      const TPoint p = surface->ClientToCanvas(TPoint(int(X), int(Y)));
      return QPoint(p.X, p.Y);
    };
    const QPoint from = at(x + 20, y + 20), to = at(x + 180, y + 90);
    xinput::DragOn(surface, from, to);
  }

  // The main window's parts within the window, the left tools whole and unscrolled, the big tool
  // buttons with their captions.
  void CheckMainWindow(const QString& View) {
    TMainForm& f = *Form;
    const QRect window = f.rect();
    for (QWidget* w : f.pnlReportMain->findChildren<QWidget*>()) {
      if (!w->isVisible() || w->isWindow() || InsideScrolledContent(w)) continue;
      if (!window.contains(InWindow(w, &f)))
        Faults << QStringLiteral("%1: %2 leaves the window").arg(Name(View), w->objectName());
    }
    auto* left = qobject_cast<QScrollArea*>(f.scrLeft);
    for (QToolButton* b : f.pnlLeft->findChildren<QToolButton*>()) {
      if (!b->isVisibleTo(f.pnlLeft)) continue;
      if (!left->viewport()->rect().contains(QRect(b->mapTo(left->viewport(), QPoint(0, 0)), b->size())))
        Faults << QStringLiteral("%1: the left tool %2 is out of sight").arg(Name(View), b->objectName());
    }
    for (QToolButton* b : f.pgSelect->currentWidget()->findChildren<QToolButton*>())
      if (b->isVisibleTo(f.pgSelect) && b->toolButtonStyle() == Qt::ToolButtonIconOnly)
        Faults << QStringLiteral("%1: %2 shows no caption").arg(Name(View), b->objectName());
    if (f.DBPanel && f.DBPanel->isVisible()) {
      // The link panel scrolls up and down, but shows its whole width.
      QWidget* port = f.pnlSidePanels->viewport();
      const QRect shown = QRect(f.DBPanel->mapTo(port, QPoint(0, 0)), f.DBPanel->size());
      if (shown.left() < 0 || shown.right() > port->width())
        Faults << QStringLiteral("%1: the link panel shows %2 of its %3 px")
                      .arg(Name(View))
                      .arg(std::min(shown.right(), port->width()) - std::max(0, shown.left()))
                      .arg(shown.width());
    }
    Look(&f, View);
  }
};

} // namespace

TEST_P(FitWindows, MainWindowAndFirstHourDialogs) {
  const QList<int> widths = ShotDir().isEmpty() ? QList<int>{1024} : QList<int>{1024, 1366};
  for (int width : widths) {
    ScreenWidth(width);
    for (int tab : {2, 1, 0}) {
      ClickTab(tab);
      CheckMainWindow(QStringLiteral("main-%1-tab%2").arg(width).arg(tab));
    }
  }
  // The menus take the dialog font.
  for (const char* name : {"pmReport", "pmPage"}) {
    auto* menu = Form->findChild<QMenu*>(QString::fromLatin1(name));
    ASSERT_NE(menu, nullptr) << name;
    menu->popup(Form->mapToGlobal(QPoint(300, 300)));
    Settle();
    TFitCheck check(Name(QString::fromLatin1(name)), GetParam().Points);
    check.Menu(menu);
    Faults << check.Faults;
    Shot(menu, QString::fromLatin1(name));
    menu->hide();
  }
  // So do the message boxes.
  {
    // Neither hook answers it: the box runs its own exec() and shows.
    const TMessageBoxHook mine = SetMessageBoxHook({});
    const TModalHook modal = SetModalHook({});
    QTimer::singleShot(0, [this] {
      QWidget* box = nullptr;
      WaitUntil([&] { return (box = QApplication::activeModalWidget()) != nullptr; });
      if (!box) {
        ADD_FAILURE() << "the message box never showed";
        return;
      }
      Settle();
      TFitCheck check(Name(QStringLiteral("message")), GetParam().Points);
      check.Font(box);
      check.Window(box);
      Faults << check.Faults;
      Shot(box, QStringLiteral("message"));
      xinput::Cancel(*qobject_cast<QDialog*>(box));
    });
    MessageBoxW(Form.get(), QStringLiteral("가나다 ABC"), QStringLiteral("TAGWELLer"), MB_OK);
    SetModalHook(modal);
    SetMessageBoxHook(mine);
  }
  ScreenWidth(1024);
  LookAtDialog("ActFile_New", QStringLiteral("newjob"));
  LookAtDialog("ActFile_Environ", QStringLiteral("options"), [this](QDialog& D) {
    if (auto* tabs = D.findChild<QTabWidget*>())
      for (int i = 1; i < tabs->count(); ++i) {
        xinput::ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
        Settle();
        Look(&D, QStringLiteral("options%1").arg(i));
      }
  });
  LookAtDialog("ActWizard", QStringLiteral("wizard0"), [this](QDialog& D) {
    auto& w = static_cast<TWizardForm&>(D);
    w.ChoosePicture = [] { return TestDataPath(QStringLiteral("art-texture.png")); };
    // Every step of every kind, as a click on the kind and on Next shows them, up to the step whose
    // Next would finish; Back returns to the kinds.
    std::set<int> seen{w.PageIndex()};
    // Back from the picture's step keeps it: the picture comes last.
    std::vector<int> kinds;
    for (int kind = 0; kind < w.ItemsLV->count(); ++kind)
      if (kind != TWizardForm::wtPicture) kinds.push_back(kind);
    kinds.push_back(TWizardForm::wtPicture);
    for (int kind : kinds) {
      xinput::WheelTo(w.ItemsLV, w.ItemsLV->model()->index(kind, 0));
      xinput::ClickAt(w.ItemsLV->viewport(), w.ItemsLV->visualItemRect(w.ItemsLV->item(kind)).center());
      for (int step = 0; step < 4 && w.btnNext->isVisible() && w.btnNext->isEnabled(); ++step) {
        const int before = w.PageIndex();
        xinput::ClickAt(w.btnNext, w.btnNext->rect().center());
        Settle();
        ASSERT_TRUE(D.isVisible()) << "kind " << kind;
        if (seen.insert(w.PageIndex()).second) Look(&D, QStringLiteral("wizard-page%1").arg(w.PageIndex()));
        if (w.PageIndex() == before || w.PageIndex() == 4 || w.PageIndex() == 6 || w.PageIndex() == 1) break;
      }
      for (int step = 0; step < 4 && w.PageIndex() != 0 && w.btnPre->isEnabled(); ++step) {
        xinput::ClickAt(w.btnPre, w.btnPre->rect().center());
        Settle();
      }
      if (kind != TWizardForm::wtPicture) {
        ASSERT_EQ(w.PageIndex(), 0) << "kind " << kind;
      }
    }
  });
  LookAtDialog("ActGrid_AddGrid", QStringLiteral("maketable"));
  // The cell settings of a table's cells, on every tab.
  {
    auto* surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_NE(surface, nullptr);
    surface->Document().Store->StopStore = true;
    TDrawGrid* grid =
        TDrawGrid::CreateDrawGrid(surface->Document().GetSelectedPage(), std::vector<int>{100, 200, 260},
                                  std::vector<int>{300, 340, 420});
    surface->Document().Store->StopStore = false;
    surface->UnselectAll();
    grid->SetSelected(true);
    grid->GetCell(0, 0)->SetSelected(true);
    surface->UpdatePopupMenu(4);
    Form->ShowProperty();
    Settle();
    LookAtDialog("ActGrid_CellProperty", QStringLiteral("cellprops0"), [this](QDialog& D) {
      if (auto* tabs = D.findChild<QTabWidget*>())
        for (int i = 1; i < tabs->count(); ++i) {
          xinput::ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
          Settle();
          Look(&D, QStringLiteral("cellprops%1").arg(i));
        }
    });
  }
  // The barcode and the numbering set-up, as drawing a box with their tools opens them.
  for (const char* tool : {"btnBarcode", "btnSerial"}) {
    LookAtWindow([this, tool] { DrawWithTool(tool); }, QString::fromLatin1(tool).mid(3).toLower());
    if (HasFatalFailure()) return;
  }
  // The offsets a person reads off a test print.
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("Testing"),
                QStringLiteral("Fit;True"));
  LookAtWindow([this] { Form->AdjustAfterTestPrint(); }, QStringLiteral("printeroffset"));
  // The progress of a long print.
  {
    auto progress = Form->LongWorkProgress("dlgPrintProgress", QStringLiteral("인쇄하고 있습니다..."),
                                           QStringLiteral("Printing..."), 100);
    progress->setValue(40);
    progress->show();
    ASSERT_TRUE(xinput::Exposed(progress.get()));
    Settle();
    Look(progress.get(), QStringLiteral("printprogress"));
  }
  // Find, replace and the character map work on a text box, chosen as a click chooses it.
  {
    auto* surface = Form->findChild<TPqReportPmm*>(QStringLiteral("drReport"));
    ASSERT_NE(surface, nullptr);
    TdCustomFrame* text = AddTextBox(*surface, 60, 80, 160, 50);
    surface->UnselectAll();
    text->SetSelected(true);
    surface->UpdatePopupMenu(1);
    Form->ShowProperty();
    Settle();
  }
  LookAtDialog("ActFormat_FontSet", QStringLiteral("font"));
  LookAtDialog("ActEdit_Find", QStringLiteral("find"));
  LookAtDialog("ActEdit_Replace", QStringLiteral("replace"));
  // The shape palette with each of its categories open, as the shape button opens it.
  if (Form->pnlShape) {
    auto* shape = Form->findChild<QToolButton*>(QStringLiteral("btnSelectShape"));
    ASSERT_NE(shape, nullptr);
    Form->pnlShape->Open(shape);
    // Held open: it closes when the pointer leaves it, and no pointer rests on it here.
    Form->pnlShape->tmrpnlShape->stop();
    ASSERT_TRUE(Form->pnlShape->findChild<QWidget*>(QStringLiteral("SeriesLab0")));
    for (int i = 0; Form->pnlShape->findChild<QWidget*>(QStringLiteral("SeriesLab%1").arg(i)); ++i) {
      Form->pnlShape->OpenShapeCategory(i);
      Settle();
      Look(Form->pnlShape, QStringLiteral("shapes%1").arg(i));
      // The palette stands whole inside the window.
      if (!Form->rect().contains(InWindow(Form->pnlShape, Form.get())))
        Faults << Name(QStringLiteral("shapes%1").arg(i)) +
                      QStringLiteral(": the palette runs out of the window");
    }
    Form->pnlShape->hide();
  }
  // The character map as the text editor's command opens it.
  LookAtWindow([this] { AskCharBox(Form.get()); }, QStringLiteral("charmap"));
  LookAtDialog("ActInsert_Zipcode", QStringLiteral("address"));
  LookAtDialog("ActFile_PrintSetup", QStringLiteral("printsetup"));
  LookAtDialog("ActFile_Preview", QStringLiteral("preview"));
  EXPECT_TRUE(Faults.isEmpty()) << Faults.join(QLatin1Char('\n')).toStdString();
}

TEST_P(FitWindows, RoomToDesignBesideLinkedData) {
  ScreenWidth(1024);
  LinkData();
  if (HasFatalFailure()) return;
  const QList<int> widths = ShotDir().isEmpty() ? QList<int>{1024} : QList<int>{1366, 1024};
  for (int width : widths) {
    ScreenWidth(width);
    for (int tab : {1, 2, 0}) {
      ClickTab(tab);
      // The wide sheet of the data tab closes the link panel; back at the labels it is shown again.
      if (tab == 0) ShowLinkPanel();
      CheckMainWindow(QStringLiteral("linked-%1-tab%2").arg(width).arg(tab));
    }
  }
  // Back on the design tab the labels keep half the window beside the data and the link panel.
  EXPECT_TRUE(Form->FInspector->isVisible());
  EXPECT_TRUE(Form->DBPanel->isVisible());
  const int least = Form->width() / 2;
  EXPECT_GE(Form->scrollReport->width(), least)
      << "the labels have " << Form->scrollReport->width() << " of " << Form->width() << " px";
  // The data window's own windows take the dialog font too.
  Look(Form->FInspector, QStringLiteral("datawindow"));
  LookAtDialog("ActEdit_DB", QStringLiteral("addressbook"));
  EXPECT_TRUE(Faults.isEmpty()) << Faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fit, FitWindows,
                         ::testing::Values(TFitCase{9, 0}, TFitCase{9, 1}, TFitCase{13, 0}, TFitCase{13, 1}),
                         [](const ::testing::TestParamInfo<TFitCase>& I) {
                           return std::to_string(I.param.Points) +
                                  (I.param.Language ? "ptEnglish" : "ptKorean");
                         });
