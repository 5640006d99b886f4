// A look over the whole main window in both languages: the window at two sizes, its menus, tool
// bars, context menus, status bar, the docked data window and the dialogs its commands open.
// Every view is checked for empty captions, Korean left over in English and texts wider than the
// widget that holds them; with TW_SCREENSHOT_DIR set each view is also written there as a PNG.
#include "LabelSheetWindow.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "datawindow/DockSite.h"
#include "document/LabelSize.h"
#include "document/ObjectKinds.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "mainwindow/ApplyPanel.h"
#include "mainwindow/ColorButton.h"
#include "mainwindow/Splash.h"
#include "shapes/BoxShapes.h"
#include "tables/DrawGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <set>

namespace {

bool HasHangul(const QString& Text) {
  for (QChar c : Text) {
    const ushort u = c.unicode();
    if ((u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F))
      return true;
  }
  return false;
}

// Texts that stay Korean in the English window: the names of Korean typefaces and the document's
// own names, kept as they were given; the file types of the open and save dialogs, which keep the
// language the program started in ("TAGWELLer 파일" in both).
QStringList& DocumentNames() {
  static QStringList names;
  return names;
}
bool KoreanOnPurpose(const QString& Text) {
  for (const QString& n : DocumentNames())
    if (!n.isEmpty() && Text.startsWith(n)) return true;
  static const QStringList kept = {QStringLiteral("굴림"),           QStringLiteral("돋움"),
                                   QStringLiteral("바탕"),           QStringLiteral("궁서"),
                                   QStringLiteral("맑은 고딕"),      QStringLiteral("나눔"),
                                   QStringLiteral("TAGWELLer 파일"), QStringLiteral("모든 파일(")};
  for (const QString& f : kept)
    if (Text.startsWith(f)) return true;
  return false;
}

QString Plain(QString Text) {
  Text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  Text.remove(QLatin1Char('&'));
  return Text;
}

// The text as it is painted: a mnemonic's '&' takes no room, "&&" shows one '&'.
QString Painted(QString Text) {
  Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  Text.remove(QLatin1Char('&'));
  Text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return Text;
}

// Room a button's text has: its width less the frame, the icon and a check box's indicator.
int TextRoom(QAbstractButton* B) {
  QStyle* style = B->style();
  int room = B->width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, B);
  if (qobject_cast<QCheckBox*>(B))
    room = B->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, B) -
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, B);
  else if (qobject_cast<QRadioButton*>(B))
    room = B->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, B) -
           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, B);
  if (auto* t = qobject_cast<QToolButton*>(B)) {
    if (t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !t->icon().isNull())
      room -= t->iconSize().width() + 4;
    if (t->popupMode() == QToolButton::MenuButtonPopup)
      room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, B);
    return room;
  }
  if (!B->icon().isNull()) room -= B->iconSize().width() + 4;
  return room;
}

// What is wrong with one view, one line per fault.
class TViewCheck {
public:
  explicit TViewCheck(QString View) : FView(std::move(View)) {}
  QStringList Faults;

  void Widgets(QWidget* Root) {
    if (QDialog* d = qobject_cast<QDialog*>(Root); d && d->windowTitle().trimmed().isEmpty())
      Fault(Root, QStringLiteral("no window caption"));
    Texts(Root, Root->windowTitle());
    for (QWidget* w : Root->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(Root) || (Skip && (w == Skip || Skip->isAncestorOf(w)))) continue;
      Texts(w, w->toolTip());
      if (auto* d = qobject_cast<QDockWidget*>(w)) {
        Texts(w, d->windowTitle());
        Caption(w, d->windowTitle());
      }
      if (auto* l = qobject_cast<QLabel*>(w)) {
        Texts(w, l->text());
        Caption(w, l->text());
        if (l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()) && !l->wordWrap() &&
            l->pixmap().isNull()) {
          const int need = l->fontMetrics().horizontalAdvance(Painted(l->text())) + 2 * l->margin() +
                           std::max(0, l->indent());
          if (!l->text().contains(QLatin1Char('\n')) && need > l->width() + 1)
            Fault(w, QStringLiteral("\"%1\" needs %2 px, has %3").arg(l->text()).arg(need).arg(l->width()));
        }
      } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        Texts(w, b->text());
        Caption(w, b->text());
        if (b->text().isEmpty() && b->icon().isNull() && !qobject_cast<QToolButton*>(w))
          Fault(w, QStringLiteral("button without text or picture"));
        auto* tool = qobject_cast<QToolButton*>(w);
        const bool textual = qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) ||
                             qobject_cast<QRadioButton*>(w) ||
                             (tool && tool->toolButtonStyle() != Qt::ToolButtonIconOnly);
        const int need = b->fontMetrics().horizontalAdvance(Painted(b->text()));
        if (textual && !b->text().contains(QLatin1Char('\n')) && need > TextRoom(b))
          Fault(w, QStringLiteral("\"%1\" needs %2 px, has %3").arg(b->text()).arg(need).arg(TextRoom(b)));
      } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        Texts(w, c->currentText());
      } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        Texts(w, g->title());
        Caption(w, g->title());
      } else if (auto* t = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < t->count(); ++i) {
          if (t->tabText(i).trimmed().isEmpty() && t->tabIcon(i).isNull())
            Fault(w, QStringLiteral("tab %1 without caption").arg(i));
          Texts(w, t->tabText(i));
          Texts(w, t->tabToolTip(i));
        }
      }
    }
  }

  void Menu(QMenu* M) {
    Texts(M, M->title());
    for (QAction* a : M->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      if (Plain(a->text()).trimmed().isEmpty())
        Fault(M, QStringLiteral("item %1 without caption").arg(a->objectName()));
      Texts(M, a->text(), a->objectName());
      Texts(M, a->toolTip(), a->objectName());
      if (a->menu()) Menu(a->menu());
    }
  }

  // In Korean, a caption made only of English words (the program's name and typeface names aside).
  void Caption(QObject* Where, const QString& Text) {
    static const QRegularExpression words(QStringLiteral("^[A-Z][a-z]+( [A-Za-z][a-z]+)*$"));
    static const QStringList kept = {QStringLiteral("Arial"), QStringLiteral("Tahoma")};
    if (!English && words.match(Plain(Text).trimmed()).hasMatch() && !kept.contains(Plain(Text).trimmed()))
      Fault(Where, QStringLiteral("English caption \"%1\" in the Korean window").arg(Text));
  }

  void Texts(QObject* Where, const QString& Text, const QString& Item = QString()) {
    if (!English || !HasHangul(Text) || KoreanOnPurpose(Text)) return;
    Fault(Where, QStringLiteral("Korean text \"%1\"%2")
                     .arg(Text, Item.isEmpty() ? QString() : QStringLiteral(" on ") + Item));
  }

  bool English = Application.IsEnglish();
  // A part of the tree left out of the look.
  QWidget* Skip = nullptr;

private:
  QString FView;
  void Fault(QObject* Where, const QString& What) {
    Faults << QStringLiteral("%1: %2 (%3)").arg(FView, What, Where->objectName());
  }
};

QString ShotDir() {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (!dir.isEmpty()) QDir().mkpath(dir);
  return dir;
}

QString LanguageSuffix() {
  return Application.IsEnglish() ? QStringLiteral("en") : QStringLiteral("ko");
}

void Shot(QWidget* W, const QString& Name) {
  const QString dir = ShotDir();
  if (dir.isEmpty()) return;
  W->grab().save(dir + QStringLiteral("/main-%1-%2.png").arg(Name, LanguageSuffix()));
}

// Rounds of event handling, not a span of time: layouts and queued calls post what they do next.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

// The window as the program shows it: the Fusion style and the dialog face with Hangul.
struct TSweepWindow : TLabelSheetWindow {
  QFont PreviousFont = QApplication::font();
  QString PreviousStyle = QApplication::style()->name();
  TSweepWindow() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    InstallUiFont();
    // White label stock, as the catalogue's products are.
    Page->GetLabelSize()->fColor = clWhite;
    Form->resize(1394, 820);
    Settle();
  }
  ~TSweepWindow() override {
    if (Application.IsEnglish()) Form->mnuKorean->trigger();
    QApplication::setFont(PreviousFont);
    QApplication::setStyle(PreviousStyle);
  }
  void SetLanguage(int Tag) {
    if (Application.Tag != Tag) (Tag ? Form->mnuEnglish : Form->mnuKorean)->trigger();
    Settle();
    DocumentNames().clear();
    for (int i = 0; i < Surface->Document().GetPages()->Count(); ++i)
      DocumentNames() << Surface->Document().GetPages()->GetPage(i)->GetName();
  }
  QMenu* MenuNamed(const QString& Name) { return Form->findChild<QMenu*>(Name); }
  // Opens the menu where a person would see it, checks and photographs it, closes it again.
  void LookAtMenu(QMenu* M, const QString& Name, QStringList& Faults) {
    M->popup(Form->mapToGlobal(QPoint(200, 120)));
    Settle();
    TViewCheck check(Name);
    check.Menu(M);
    Faults << check.Faults;
    Shot(M, Name);
    M->hide();
  }
};

void Report(const QStringList& Faults) {
  EXPECT_TRUE(Faults.isEmpty()) << Faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace

struct WindowSweep : TSweepWindow {};

TEST_F(WindowSweep, MainWindowAtBothSizesInBothLanguages) {
  QStringList faults;
  for (int language : {0, 1}) {
    SetLanguage(language);
    for (QSize size : {QSize(1394, 820), QSize(1024, 700)}) {
      Form->resize(size);
      Settle();
      TViewCheck check(QStringLiteral("window %1x%2").arg(size.width()).arg(size.height()));
      check.Widgets(Form.get());
      faults << check.Faults;
      Shot(Form.get(), QStringLiteral("window-%1").arg(size.width()));
    }
    EXPECT_LE(Form->minimumSizeHint().width(), 1024) << "wider than a 1024 x 768 screen";
  }
  Report(faults);
}

TEST_F(WindowSweep, ToolTabsWithTheDataWindowDocked) {
  QStringList faults;
  for (int language : {0, 1}) {
    SetLanguage(language);
    // Each tool tab as a click shows it; the data tab brings the data window in, docked. The data
    // window's own texts are its folder's to judge.
    QTabBar* tabs = Form->pgSelect->tabBar();
    for (int i = tabs->count() - 1; i >= 0; --i) {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
      Settle();
      TViewCheck check(QStringLiteral("tab %1").arg(i));
      check.Skip = Form->LeftDockSite1;
      check.Widgets(Form.get());
      faults << check.Faults;
      Shot(Form.get(), QStringLiteral("tab%1").arg(i));
    }
    // Back on the design tab the data window makes room for the whole sheet beside it.
    EXPECT_TRUE(Form->FInspector->isVisible());
    EXPECT_GE(Form->scrollReport->viewport()->width(), Form->scrollReport->widget()->width());
  }
  Report(faults);
}

TEST_F(WindowSweep, MenusToolBarsAndStatusBar) {
  QStringList faults;
  for (int language : {0, 1}) {
    SetLanguage(language);
    for (QAction* top : Form->menuBar()->actions())
      if (QMenu* m = top->menu()) LookAtMenu(m, m->objectName(), faults);
    for (const char* name :
         {"pmPage", "pmReport", "pmLine", "pmResentFiles", "pmHelp", "pmTextMethod", "pmFramePopup"}) {
      QMenu* m = MenuNamed(QString::fromLatin1(name));
      if (!m) {
        faults << QStringLiteral("no menu %1").arg(QString::fromLatin1(name));
        continue;
      }
      LookAtMenu(m, QString::fromLatin1(name), faults);
    }
    for (QToolBar* bar : Form->findChildren<QToolBar*>()) {
      if (!bar->isVisibleTo(Form.get())) continue;
      TViewCheck check(bar->objectName());
      check.Widgets(bar);
      for (QAction* a : bar->actions())
        check.Texts(bar, a->toolTip(), a->objectName());
      faults << check.Faults;
      Shot(bar, bar->objectName());
    }
    TViewCheck status(QStringLiteral("status bar"));
    status.Widgets(Form->sbStatus);
    faults << status.Faults;
    Shot(Form->sbStatus, QStringLiteral("status"));
  }
  Report(faults);
}

namespace {

// Every dialog and message box a command opens is looked at and then cancelled (No for questions),
// and so is every window it shows beside the main window.
// The forms this window builds itself, and Qt's own dialogs it opens.
bool OwnForm(QWidget* W) {
  const QString kind = QString::fromLatin1(W->metaObject()->className());
  return kind.startsWith(QLatin1Char('Q')) || kind == QLatin1String("TPrinterSpaceForm");
}

class TDialogWatch {
public:
  TDialogWatch() {
    FModal = SetModalHook([this](QDialog& D) { return Dialog(D); });
    FBox = SetMessageBoxHook([this](const TMessageBoxCall& C) { return Box(C); });
  }
  ~TDialogWatch() {
    SetModalHook(FModal);
    SetMessageBoxHook(FBox);
  }
  QString Command;
  // Questions with a cancel button are cancelled instead of answered No.
  bool CancelQuestions = false;
  QStringList Faults;
  // What the forms of the other parts of the program showed; reported, not judged here.
  QStringList Elsewhere;
  QStringList Seen;
  std::vector<TMessageBoxCall> Boxes;

  void Windows(const std::set<QWidget*>& Before) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || Before.count(w) || qobject_cast<QMenu*>(w)) continue;
      Look(w, QStringLiteral("window"));
      w->hide();
    }
  }

private:
  TModalHook FModal;
  TMessageBoxHook FBox;
  int FCount = 0;

  void Look(QWidget* W, const QString& Kind) {
    const QString name =
        QStringLiteral("%1-%2-%3").arg(Command, Kind, QString::fromLatin1(W->metaObject()->className()));
    Seen << name;
    TViewCheck check(name);
    check.Widgets(W);
    for (QMenu* m : W->findChildren<QMenu*>())
      check.Menu(m);
    // Qt's file dialog as it comes cuts its places list and its date column short.
    if (qobject_cast<QFileDialog*>(W)) {
      auto* places = W->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
      auto* files = W->findChild<QTreeView*>(QStringLiteral("treeView"));
      if (places && places->width() < 150)
        check.Faults << name + QStringLiteral(": places list only %1 px wide").arg(places->width());
      if (files && files->header()->sectionResizeMode(3) != QHeaderView::ResizeToContents)
        check.Faults << name + QStringLiteral(": the date column keeps a fixed width");
    }
    (OwnForm(W) ? Faults : Elsewhere) << check.Faults;
    Shot(W, name);
  }
  int Dialog(QDialog& D) {
    // Without a window manager a maximised dialog would keep its small size.
    if (D.windowState() & Qt::WindowMaximized) D.setGeometry(D.screen()->availableGeometry());
    D.show();
    Settle();
    Look(&D, QStringLiteral("dialog"));
    D.hide();
    return int(mrCancel);
  }
  int Box(const TMessageBoxCall& C) {
    Boxes.push_back(C);
    const QString name = QStringLiteral("%1-box%2").arg(Command).arg(++FCount);
    Seen << name;
    if (C.Caption.trimmed().isEmpty()) Faults << name + QStringLiteral(": message box without caption");
    if (Application.IsEnglish() && (HasHangul(C.Text) || HasHangul(C.Caption)))
      Faults << name + QStringLiteral(": Korean message \"%1\" / \"%2\"").arg(C.Caption, C.Text);
    if (!ShotDir().isEmpty()) {
      // The real box, photographed and closed as soon as it is up.
      QTimer::singleShot(0, [name] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
          Settle();
          Shot(box, name);
          box->done(0);
        }
      });
      const TMessageBoxHook mine = SetMessageBoxHook({});
      MessageBoxW(C.Owner, C.Text, C.Caption, C.Flags);
      SetMessageBoxHook(mine);
    }
    switch (C.Flags & 0xF) {
    case MB_YESNO:
      return int(IDNO);
    case MB_YESNOCANCEL:
      return int(CancelQuestions ? IDCANCEL : IDNO);
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
      return int(IDCANCEL);
    default:
      return int(IDOK);
    }
  }
};

struct TDialogSweep : TSweepWindow {
  TDialogSweep() {
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
  }
  TdCustomFrame* TextBox() {
    Surface->Document().Store->StopStore = true;
    auto* f = new TdCustomFrame(Page);
    Page->AddObject(f);
    f->SetDiagram(Page);
    f->SetName(Page->NewDefaultName(QStringLiteral("Square")));
    f->SetOnlyName(NewOnlyName());
    f->SetBounds(40, 60, 160, 50);
    f->FirstTextCell()->SetText(QStringLiteral("홍길동 Hong"));
    Surface->Document().Store->StopStore = false;
    return f;
  }
  TDrawGrid* Table() {
    Surface->Document().Store->StopStore = true;
    TDrawGrid* g =
        TDrawGrid::CreateDrawGrid(Page, std::vector<int>{300, 400, 460}, std::vector<int>{100, 140, 220});
    Surface->Document().Store->StopStore = false;
    return g;
  }
  void Select(TPqControl* O) {
    // The object's sheet is the one shown, as it is when a person clicks the object: the commands
    // before may have added, removed or switched sheets.
    if (TPqPages* pages = Surface->Document().GetPages(); O && Surface->Document().GetSelectedPage() != Page)
      for (int i = 0; i < pages->Count(); ++i)
        if (pages->GetPage(i) == Page) Form->GoToPage(i);
    Surface->UnselectAll();
    if (O) O->SetSelected(true);
    if (auto* g = dynamic_cast<TDrawGrid*>(O))
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
          g->GetCell(r, c)->SetSelected(true);
    // As a click on it does: the commands of a text box (kind 1) or a table (kind 4).
    Surface->UpdatePopupMenu(dynamic_cast<TDrawGrid*>(O) ? 4 : 1);
    Form->ShowProperty();
    Settle();
  }
};

enum TState { stEmpty, stText, stTable };
struct TCommandCase {
  const char* Action;
  TState State;
  bool Shows = true;
};
// The commands that open a dialog, a window or ask something.
const TCommandCase DialogCommands[] = {
    {"ActFile_Resize", stEmpty},     {"ActFile_Open", stEmpty},         {"ActFile_SaveAs", stText},
    {"ActFile_New", stText},         {"ActFile_Print", stText},         {"ActFile_PrintSetup", stEmpty},
    {"ActFile_Preview", stText},     {"ActFile_Environ", stEmpty},      {"ActFormat_FontSet", stText},
    {"ActPage_BackColor", stEmpty},  {"ActPage_BackImage", stEmpty},    {"ActPage_Rename", stEmpty},
    {"ActEdit_Find", stText},        {"ActEdit_Replace", stText},       {"ActEdit_Apply", stText},
    {"ActGrid_AddGrid", stEmpty},    {"ActGrid_CellProperty", stTable}, {"ActInsert_Zipcode", stEmpty},
    {"ActEdit_DB", stEmpty},         {"ActOpen_DB", stEmpty},           {"ActWizard", stEmpty},
    {"ActHelp_Help", stEmpty},       {"ActHelp_Helper", stEmpty},       {"ActInsert_insImage", stText},
    {"ActPage_Add", stEmpty, false}, {"ActPage_Delete", stEmpty},       {"ActSaveDB", stEmpty},
    {"ActDB_Send", stEmpty},         {"ActFile_CloseFile", stEmpty},
};

} // namespace

TEST_F(TDialogSweep, EveryDialogOfTheMainCommandsInBothLanguages) {
  QStringList faults, seen;
  TdCustomFrame* text = TextBox();
  TDrawGrid* table = Table();
  for (int language : {0, 1}) {
    SetLanguage(language);
    TDialogWatch watch;
    for (const TCommandCase& c : DialogCommands) {
      watch.Command = QString::fromLatin1(c.Action);
      Select(c.State == stText ? static_cast<TPqControl*>(text) : c.State == stTable ? table : nullptr);
      QAction* a = Form->CommandNamed(watch.Command);
      if (!a || !a->isEnabled()) {
        faults << watch.Command + QStringLiteral(": command missing or disabled");
        continue;
      }
      // The close command asks about unsaved work; cancelled, the document stays.
      watch.CancelQuestions = watch.Command == QLatin1String("ActFile_CloseFile");
      if (watch.CancelQuestions) Surface->Document().Store->SetModified(true);
      std::set<QWidget*> before;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before.insert(w);
      a->trigger();
      Settle();
      watch.Windows(before);
    }
    // The offsets read off a test print.
    watch.Command = QStringLiteral("TestPrint");
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Printer"), QStringLiteral("Testing"),
                  QStringLiteral("Sweep;True"));
    Form->AdjustAfterTestPrint();
    // The apply panel beside the left tool panel.
    watch.Command = QStringLiteral("ApplyPanel");
    Select(text);
    Form->btnApply2->setChecked(true);
    Form->btnApply2Click();
    Settle();
    if (Form->pnApply->isVisible()) {
      TViewCheck panel(QStringLiteral("pnApply"));
      panel.Widgets(Form->pnApply);
      watch.Faults << panel.Faults;
      Shot(Form->pnApply, QStringLiteral("pnApply"));
      Shot(Form.get(), QStringLiteral("window-with-pnApply"));
    } else {
      watch.Faults << QStringLiteral("the apply panel did not show");
    }
    Form->btnApply2->setChecked(false);
    Form->btnApply2Click();
    // The remote-desktop tool that would not start.
    watch.Command = QStringLiteral("RemoteDesktop");
    WriteIniValue(QStringLiteral("User"), QStringLiteral("Remote"), QStringLiteral("Desktop"),
                  Folder.Path(QStringLiteral("no-such-tool")));
    Form->btnWebClick();
    // A colour of one's own for the font colour button.
    watch.Command = QStringLiteral("FontColor");
    Select(text);
    if (QAction* custom = Form->FontColor->menu()->findChild<QAction*>(QStringLiteral("Custom")))
      custom->trigger();
    faults << watch.Faults;
    seen << watch.Seen;
    for (const TMessageBoxCall& b : watch.Boxes)
      qInfo("box [%s] %s", qPrintable(b.Caption), qPrintable(b.Text));
    if (!watch.Elsewhere.isEmpty()) qInfo("%s", qPrintable(watch.Elsewhere.join(QLatin1Char('\n'))));
  }
  Report(faults);
  // Each command showed something in both languages.
  for (const TCommandCase& c : DialogCommands)
    if (c.Shows) {
      EXPECT_TRUE(seen.filter(QString::fromLatin1(c.Action) + QLatin1Char('-')).size() >= 2) << c.Action;
    }
  if (!ShotDir().isEmpty()) qInfo("%s", qPrintable(seen.join(QLatin1Char('\n'))));
}

TEST(WindowSweepSplash, TheSplashShowsItsPictureInBothLanguages) {
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  const int time = TSplashForm::SplashTime;
  TSplashForm::SplashTime = 0;
  for (int language : {0, 1}) {
    TLanguage scope(language);
    auto splash = TSplashForm::Execute({});
    ASSERT_TRUE(splash);
    splash->show();
    Settle();
    EXPECT_FALSE(splash->Picture.isNull());
    EXPECT_GE(splash->width(), 100);
    Shot(splash.get(), QStringLiteral("splash"));
  }
  TSplashForm::SplashTime = time;
  EXPECT_TRUE(boxes.Calls.empty());
}
