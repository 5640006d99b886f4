// Every text a person reads, in both languages. The texts of every form and window (shown parts
// and hidden ones alike: pages of tabs, combo items, tool tips), of the main window's menus and
// commands, of the message and caption files and of the messages a few commands ask are
// collected. In English none may hold Hangul and every word must pass hunspell's en_US dictionary
// or the short list of our own words beside this file (ShownTextsWords.txt); in Korean no text may
// be English only. Texts that are data (typeface names, the program's and other programs' names,
// barcode standards, sample data) are left out by the list in DataText, and nowhere else.
#include "LabelSheetWindow.h"
#include "TestSupport.h"
#include "base/Localization.h"
#include "base/MsgTexts.h"
#include "base/PqIni.h"
#include "base/PrinterSetupDialog.h"
#include "datawindow/CharBox.h"
#include "datawindow/DataWindow.h"
#include "datawindow/FindOptDialog.h"
#include "datawindow/FloatForm.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/CreateField.h"
#include "dialogs/NewJob.h"
#include "dialogs/OptionsForm.h"
#include "dialogs/SelZipcode.h"
#include "dialogs/SerialSetup.h"
#include "dialogs/WizardForm.h"
#include "dialogs/ZipBoxForm.h"
#include "document/ObjectKinds.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "mainwindow/ApplyPanel.h"
#include "mainwindow/PrinterSpaceForm.h"
#include "mainwindow/ShapePalette.h"
#include "shapes/BoxShapes.h"
#include "tables/ApplyTextImage.h"
#include "tables/CellSetup.h"
#include "tables/DataTableWizard.h"
#include "tables/DesignFindReplace.h"
#include "tables/DrawGrid.h"
#include "tables/MakeTableDialog.h"
#include "tables/MemoEdit.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <set>

// A namespace of its own: these helpers are batched with other test files that have their own.
namespace shown_texts {

bool HasHangul(const QString& Text) {
  for (QChar c : Text) {
    const ushort u = c.unicode();
    if ((u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F))
      return true;
  }
  return false;
}

// The text without access keys ("(&O)", "&Open"), line-break marks and argument places.
QString Plain(QString Text) {
  static const QRegularExpression key(QStringLiteral("\\(&.\\)"));
  static const QRegularExpression args(QStringLiteral("%\\d|%[sd]"));
  // File types and colour values are names for the machine, not words; "fax" goes from "GFI fax
  // images" too, which the format names below allow for.
  static const QRegularExpression machine(QStringLiteral(
      "#[0-9a-fA-F]{6}|\\*?\\.?\\b(xlsx?|txt|tgw|~tgw|bkg|bkd|lds|lmd|bmp|dib|png|jpe?g?|gif|ico|emf|wmf|tga|"
      "ppm|pgm|pbm|pcx|pcc|pcd|sgi|bw|rgba?|rla|rpf|fax|cut|vst|icb|vda|win|psd|pdd)\\b"));
  Text.remove(key);
  Text.remove(machine);
  Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  Text.remove(QLatin1Char('&'));
  Text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  Text.replace(QStringLiteral("<Enter>"), QStringLiteral("\n"), Qt::CaseInsensitive);
  Text.remove(args);
  if (Qt::mightBeRichText(Text)) Text = QTextDocumentFragment::fromHtml(Text).toPlainText();
  return Text;
}

// Texts that are data rather than words of ours: a typeface's name, a program's name, a barcode
// standard's name, a picture format's name as its maker gave it, a language's own name on the
// language switch, a workbook's sheet name, the sample texts of the fixture and the catalogue's
// product codes. They are shown as they are in both languages.
bool DataText(const QString& Text) {
  const QString t = Plain(Text).trimmed();
  static const QStringList families = QFontDatabase::families();
  if (families.contains(t)) return true;
  static const QStringList fonts = {
      "굴림",      "굴림체", "돋움",   "돋움체",          "바탕",       "바탕체", "궁서", "궁서체",
      "맑은 고딕", "Arial",  "Tahoma", "Times New Roman", "Courier New"};
  if (fonts.contains(t)) return true;
  static const QRegularExpression names(
      QStringLiteral(
          "^(TAGWELLer|Tagweller|AnyDesk|TeamViewer|홍길동 Hong|Hong|Code ?\\d+.*|EAN.*|UPC.*|ITF.*|"
          "Codabar.*|Codebar|QR ?Code.*|Data ?Matrix.*|PDF ?417.*|Aztec.*|ISBN.*|Interleaved.*|Industrial.*|"
          "Matrix 2 of 5|Postnet|MSI.*|Telepen.*|Plessey.*|\\d+_.*|yyyy.*|Korean|English|Sheet\\d+|"
          "CompuServe Image.*|JPG Image File.*|Standard Windows bitmap images.*|Icons \\(.*|"
          "(Enhanced )?Metafiles \\(.*|Truevision images.*|Portable pixel/gray map images.*|"
          "ZSoft Paintbrush images.*|(SGI )?Wavefront images.*|GFI +(fax )?images.*|SGI images.*|"
          "Kodak Photo-CD images.*|Dr\\. Halo images.*|Photoshop images.*|"
          "#[0-9a-fA-F]{6}|[A-Z][A-Z0-9 ._-]*)$"),
      QRegularExpression::CaseInsensitiveOption);
  return names.match(t).hasMatch();
}

struct TShownText {
  QString Where, Text;
};

class TShownTexts {
public:
  std::vector<TShownText> Items;
  // Captions with blanks at an end: a title bar shows them as a stray gap.
  QStringList Untrimmed;

  void Caption(const QString& Where, const QString& Text) {
    if (Text != Text.trimmed()) Untrimmed << Where + QStringLiteral(": \"") + Text + QLatin1Char('"');
    Add(Where, Text);
  }

  void Add(const QString& Where, const QString& Text) {
    if (!Plain(Text).trimmed().isEmpty()) Items.push_back({Where, Text});
  }

  // Every part of the window, shown or not: a hidden page is still read by someone.
  void Widget(QWidget* Root, const QString& Where) {
    Caption(Where + QStringLiteral(" caption"), Root->windowTitle());
    // Qt's own dialogs speak Qt's texts; a window kept hidden inside another is read when it shows.
    static const QStringList qtDialogs = {"QFontDialog", "QColorDialog", "QFileDialog"};
    // The file types a file dialog offers are ours, though the dialog is Qt's.
    if (auto* files = qobject_cast<QFileDialog*>(Root))
      for (const QString& f : files->nameFilters())
        Add(Where + QStringLiteral(" file type"), f);
    if (qtDialogs.contains(QString::fromLatin1(Root->metaObject()->className()))) return;
    // Boxes that show the machine's printers and typefaces, and the workbook's sheets.
    static const QStringList dataParts = {"cbxPrinters", "lType",   "lWhere",
                                          "lComment",    "lStatus", "cbSheetFont"};
    QList<QWidget*> parts = Root->findChildren<QWidget*>();
    parts.prepend(Root);
    auto hidden = [Root](QWidget* W) {
      for (QWidget* p = W; p && p != Root; p = p->parentWidget())
        if (p->isWindow() && !p->isVisible() && !qobject_cast<QMenu*>(p)) return true;
      return false;
    };
    for (QWidget* w : parts) {
      if (w != Root && (hidden(w) || dataParts.contains(w->objectName()))) continue;
      const QString at = Where + QLatin1Char('/') + w->objectName();
      Add(at + QStringLiteral(" tip"), w->toolTip());
      Add(at + QStringLiteral(" status tip"), w->statusTip());
      if (auto* l = qobject_cast<QLabel*>(w)) Add(at, l->text());
      if (auto* b = qobject_cast<QAbstractButton*>(w)) Add(at, b->text());
      if (auto* g = qobject_cast<QGroupBox*>(w)) Add(at, g->title());
      if (auto* d = qobject_cast<QDockWidget*>(w)) Add(at, d->windowTitle());
      if (auto* e = qobject_cast<QLineEdit*>(w))
        Add(at + QStringLiteral(" placeholder"), e->placeholderText());
      if (auto* t = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < t->count(); ++i) {
          Add(at + QStringLiteral(" tab"), t->tabText(i));
          Add(at + QStringLiteral(" tab tip"), t->tabToolTip(i));
        }
      if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
        for (int i = 0; i < c->count(); ++i)
          Add(at + QStringLiteral(" item"), c->itemText(i));
      if (auto* m = qobject_cast<QMenu*>(w)) Add(at + QStringLiteral(" menu"), m->title());
    }
    for (QAction* a : Root->findChildren<QAction*>())
      Action(a, Where);
  }

  void Action(QAction* A, const QString& Where) {
    if (A->isSeparator()) return;
    const QString at = Where + QStringLiteral(" action ") + A->objectName();
    Add(at, A->text());
    Add(at + QStringLiteral(" tip"), A->toolTip());
    Add(at + QStringLiteral(" status tip"), A->statusTip());
    Add(at + QStringLiteral(" icon text"), A->iconText());
  }
};

// The message and caption files in the current language, read the way the program reads them.
void CollectTables(TShownTexts& Texts) {
  const bool english = Application.IsEnglish();
  // Message boxes: every key of Msg.ini.
  QStringList lines;
  LoadTextLines(ProgramPath(QStringLiteral("Msg.ini")), lines);
  static const QRegularExpression keyLine(QStringLiteral("^<([^<>\\s]+)>"));
  std::set<QString> keys;
  for (const QString& l : lines)
    if (auto m = keyLine.match(l); m.hasMatch()) keys.insert(m.captured(1));
  for (const QString& k : keys) {
    if (k.endsWith(QLatin1Char('E')) && keys.count(k.chopped(1))) continue;
    QString text;
    MsgText(k, text);
    // A key without a text in this language shows an empty box: caught as the wrong language.
    if (text.isEmpty()) text = english ? QStringLiteral("(메시지 없음)") : QStringLiteral("(no message)");
    Texts.Add(QStringLiteral("Msg.ini <%1>").arg(k), text);
  }
  // The form, phrase and single-text tables.
  static const QRegularExpression entry(QStringLiteral("^\\[\\[(.*)\\]\\]$"));
  for (const QString& file : LocalisationTableFiles()) {
    QStringList t;
    LoadTextLines(ProgramPath(file), t);
    QString key;
    bool form = false;
    for (const QString& l : t) {
      if (auto m = entry.match(l); m.hasMatch()) {
        key = m.captured(1);
        form = false;
        continue;
      }
      if (key.isEmpty() || l.trimmed().isEmpty()) continue;
      const int eq = int(l.indexOf(QLatin1Char('=')));
      static const QRegularExpression formLine(QStringLiteral("^1?[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z]+)?="));
      if (formLine.match(l).hasMatch()) form = true;
      const QString where = QStringLiteral("%1 [[%2]]").arg(file, key);
      if (form && eq > 0) {
        const QString name = l.left(eq);
        const bool englishLine = name.startsWith(QLatin1Char('1'));
        // Property names other than captions and hints set nothing a person reads.
        const QString prop = name.section(QLatin1Char('.'), -1).toLower();
        if (prop != "caption" && prop != "hint" && prop != "text") continue;
        if (englishLine == english) Texts.Add(where + QLatin1Char(' ') + name, l.mid(eq + 1));
      } else if (!form) {
        // Phrase entries: [[1Korean]] holds the English; other keys are looked up by the program
        // under their name in Korean and under "1" + the name in English.
        const bool phrase = key.startsWith(QLatin1Char('1')) && HasHangul(key);
        if (phrase) {
          if (english) Texts.Add(where, l);
        } else if (key.startsWith(QLatin1Char('1')) || !HasHangul(key)) {
          const bool englishKey = key.startsWith(QLatin1Char('1'));
          if (englishKey == english) Texts.Add(where, l);
        }
      }
    }
  }
  // The captions of Label.ini the main window and the data dialogs show.
  for (const char* key : {"PaperKind", "LabelKind", "StatusLabelCaption", "StatusLabelNum", "FileSave"})
    Texts.Add(QStringLiteral("Label.ini [MainMessage] %1").arg(QLatin1String(key)),
              ReadIniValue(QStringLiteral("Label"), QStringLiteral("MainMessage"),
                           QLatin1String(key) + (english ? "E" : "")));
  for (const char* key : {"lbS", "lbZon", "lbTitle", "lbT", "lbZip", "lbColor", "chkHonorAll"})
    Texts.Add(QStringLiteral("Label.ini [Main] %1").arg(QLatin1String(key)),
              ReadIniValue(QStringLiteral("Label"), QStringLiteral("Main"),
                           QLatin1String(key) + (english ? "E" : "")));
  for (const char* key : {"cbZon.Items", "cbZonCol.Items"})
    Texts.Add(QStringLiteral("Label.ini [Main] %1").arg(QLatin1String(key)),
              ReadIniValue(QStringLiteral("Label"), QStringLiteral("Main"),
                           QLatin1String(key) + (english ? "E" : "")));
  const int items =
      ReadIniValue(QStringLiteral("Label"), QStringLiteral("A4LabelType"), QStringLiteral("LabelItemCount"))
          .toInt();
  for (int i = 0; i < items; ++i)
    Texts.Add(QStringLiteral("Label.ini [A4LabelType] %1").arg(i),
              LocalPhrase(ReadIniValue(QStringLiteral("Label"), QStringLiteral("A4LabelType"),
                                       QStringLiteral("LabelItem%1").arg(i))));
}

// The English words hunspell does not know, with where each stands.
QStringList Misspelt(const std::vector<TShownText>& Texts, const QString& WordList) {
  static const QRegularExpression split(QStringLiteral("[^A-Za-z']+"));
  std::map<QString, QString> firstSeen;
  for (const TShownText& t : Texts) {
    if (DataText(t.Text)) continue;
    for (QString w : Plain(t.Text).split(split, Qt::SkipEmptyParts)) {
      while (w.startsWith(QLatin1Char('\'')))
        w.remove(0, 1);
      while (w.endsWith(QLatin1Char('\'')))
        w.chop(1);
      if (w.endsWith(QStringLiteral("'s"))) w.chop(2);
      // Single letters are access keys and column names; words in capitals are codes and units.
      if (w.size() < 2 || w == w.toUpper()) continue;
      firstSeen.emplace(w, t.Where + QStringLiteral(": \"") + t.Text + QLatin1Char('"'));
    }
  }
  QStringList words;
  for (const auto& [w, where] : firstSeen)
    words << w;
  QProcess p;
  p.start(QStringLiteral("hunspell"), {"-d", "en_US", "-p", WordList, "-l", "-i", "UTF-8"});
  if (!p.waitForStarted()) return {QStringLiteral("hunspell did not start")};
  p.write((words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  p.closeWriteChannel();
  p.waitForFinished(120000);
  QStringList out;
  for (const QString& w :
       QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    out << QStringLiteral("\"%1\" in %2").arg(w, firstSeen[w]);
  return out;
}

QString WordList() {
  return TestDataPath(QStringLiteral("../mainwindow/ShownTextsWords.txt"));
}

// The window with a text box and a table, its dialogs and windows, in the current language.
struct ShownTexts : TLabelSheetWindow {
  TShownTexts Texts;
  TModalHook PreviousModal;

  ShownTexts() {
    static const bool registered = [] {
      RegisterShapeClasses();
      RegisterTableClasses();
      RegisterDocumentKinds();
      return true;
    }();
    (void)registered;
  }
  ~ShownTexts() override { SetModalHook(PreviousModal); }

  void SetLanguage(int Tag) {
    if (Application.Tag != Tag) (Tag ? Form->mnuEnglish : Form->mnuKorean)->trigger();
    QApplication::processEvents();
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
    Surface->UnselectAll();
    if (O) O->SetSelected(true);
    if (auto* g = dynamic_cast<TDrawGrid*>(O))
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
          g->GetCell(r, c)->SetSelected(true);
    Surface->UpdatePopupMenu(dynamic_cast<TDrawGrid*>(O) ? 4 : 1);
    Form->ShowProperty();
    QApplication::processEvents();
  }

  // Everything in the current language: the window, its dialogs, the other forms, the files.
  void Collect() {
    const QString lang = Application.IsEnglish() ? QStringLiteral("en") : QStringLiteral("ko");
    Texts.Widget(Form.get(), QStringLiteral("main window"));
    // The shape palette and the alignment panel are made when a person first opens them.
    if (Form->pnlShape) {
      auto* shape = Form->findChild<QToolButton*>(QStringLiteral("btnSelectShape"));
      Form->pnlShape->Open(shape);
      for (int i = 0; i < 12; ++i) {
        Form->pnlShape->OpenShapeCategory(i);
        Texts.Widget(Form->pnlShape, QStringLiteral("shape palette"));
      }
      Form->pnlShape->hide();
    }
    Form->btnAlignClick();
    if (auto* align = Form->findChild<QFrame*>(QStringLiteral("pnlAlign")))
      Texts.Widget(align, "alignment panel");
    Form->HideAlignPanel();

    // Each dialog a command opens, read when it is up, then cancelled; questions answered No.
    TdCustomFrame* text = TextBox();
    TDrawGrid* table = Table();
    PreviousModal = SetModalHook([this](QDialog& D) {
      Texts.Widget(&D, QStringLiteral("dialog ") + QString::fromLatin1(D.metaObject()->className()));
      return int(mrCancel);
    });
    const TMessageBoxHook boxes = SetMessageBoxHook([this](const TMessageBoxCall& C) {
      Texts.Caption(QStringLiteral("message box caption"), C.Caption);
      Texts.Add(QStringLiteral("message box"), C.Text);
      return int((C.Flags & 0xF) == MB_YESNOCANCEL || (C.Flags & 0xF) == MB_OKCANCEL ? IDCANCEL : IDNO);
    });
    struct TCommand {
      const char* Action;
      TPqControl* Selected;
    };
    const TCommand commands[] = {
        {"ActFile_Resize", nullptr},     {"ActFile_New", text},          {"ActFile_Print", text},
        {"ActFile_PrintSetup", nullptr}, {"ActFile_Preview", text},      {"ActFile_Environ", nullptr},
        {"ActFormat_FontSet", text},     {"ActPage_Rename", nullptr},    {"ActEdit_Find", text},
        {"ActEdit_Replace", text},       {"ActEdit_Apply", text},        {"ActGrid_AddGrid", nullptr},
        {"ActGrid_CellProperty", table}, {"ActInsert_Zipcode", nullptr}, {"ActEdit_DB", nullptr},
        {"ActWizard", nullptr},          {"ActDB_Send", nullptr},        {"ActPage_Delete", nullptr},
        {"ActFile_Open", nullptr},       {"ActFile_SaveAs", text},       {"ActPage_BackImage", nullptr},
        {"ActInsert_insImage", text},    {"ActOpenDB", nullptr},         {"ActFile_CloseFile", nullptr},
    };
    for (const TCommand& c : commands) {
      Select(c.Selected);
      // Closing asks about unsaved work; cancelled, the document stays.
      if (QLatin1String(c.Action) == QLatin1String("ActFile_CloseFile"))
        Surface->Document().Store->SetModified(true);
      std::set<QWidget*> before;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before.insert(w);
      if (QAction* a = Form->CommandNamed(QString::fromLatin1(c.Action)); a && a->isEnabled()) a->trigger();
      QApplication::processEvents();
      // Windows that stay open beside the main window (find and replace).
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu*>(w)) {
          Texts.Widget(w, QStringLiteral("window ") + QString::fromLatin1(w->metaObject()->className()));
          // The design find, looking for what no label holds, says so.
          if (auto* find = qobject_cast<TfrmDrawReportDesignFindReplace*>(w)) {
            find->cboFindText->setEditText(QStringLiteral("nowhere"));
            QTest::mouseClick(find->btnOk, Qt::LeftButton);
          }
          w->close();
        }
      QApplication::processEvents();
    }
    Select(nullptr);
    // Another program's text on the clipboard: the paste asks what it is to become.
    QApplication::clipboard()->setText(QStringLiteral("Hong"));
    if (QAction* paste = Form->Action(::TCommand::ActEdit_Paste)) paste->trigger();
    // Adding data to the data window with none open.
    if (QAction* add =
            Form->FInspector ? Form->FInspector->findChild<QAction*>(QStringLiteral("actInsData")) : nullptr)
      add->trigger();
    QApplication::processEvents();

    // The forms read as they are built.
    const std::function<QWidget*()> forms[] = {

        [] { return new TfrmDrawGridStaticGridSetup; },
        [] { return new TfrmPqPubMemoEdit; },
        [] { return new TMemoFindDialog(nullptr, false); },
        [] { return new TMemoFindDialog(nullptr, true); },
        [] { return new TfrmFindOpt; },
        [] { return new TCharBoxForm; },
        [] { return new TFloatForm; },
        [] { return new TSelZipcode; },
        [] { return new TZipBox; },
        [] { return new TfrmSerialSetup; },
        [] { return new TWizardForm; },
        [] { return new TNewJobForm; },
        [] { return new TEnvironForm; },
        [] { return new TfrmBarcodeSetup; },
        [] { return new TfrmPqPrinterSetup(PrintDevice()); },
        [] { return new TPrinterSpaceForm; },
        [] { return new TApplyTextImageForm; },
        [] { return new TfrmDrawReportDesignAddGrid; },
        [] { return new TfrmDrawGridCellSetup; },
        [] { return new TfrmDrawReportDesignFindReplace; },
    };
    for (const auto& make : forms) {
      std::unique_ptr<QWidget> f(make());
      Texts.Widget(f.get(), QStringLiteral("form ") + QString::fromLatin1(f->metaObject()->className()));
    }
    SetMessageBoxHook(boxes);
    CollectTables(Texts);
    (void)lang;
  }

  QStringList StatusPanels() {
    QStringList panels;
    for (QLabel* l : Form->findChild<QStatusBar*>(QStringLiteral("sbStatus"))->findChildren<QLabel*>())
      panels << l->text();
    return panels;
  }

  // The status panels filled in Korean, as a person leaves them: a box selected, the mouse
  // pressed and released over the sheet.
  void FillStatusPanelsInKorean() {
    SetLanguage(0);
    Form->show();
    QApplication::processEvents();
    TdCustomFrame* box = TextBox();
    const TPoint p = Surface->ClientToCanvas(TPoint(300, 300));
    QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, QPoint(p.X, p.Y));
    QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, QPoint(p.X, p.Y));
    Select(box);
  }

  void CheckEnglish() {
    if (QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty() ||
        !QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
      GTEST_SKIP() << "hunspell with its en_US dictionary is not installed (Debian: hunspell hunspell-en-us)";
    FillStatusPanelsInKorean();
    const QStringList before = StatusPanels();
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), HasHangul)) << before.join(" | ").toStdString();
    SetLanguage(1);
    // Every panel is read again in English at once: none keeps its Korean, none is left blank.
    const QStringList after = StatusPanels();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
      EXPECT_FALSE(HasHangul(after[i])) << "status panel " << i << ": " << after[i].toStdString();
      EXPECT_EQ(after[i].isEmpty(), before[i].isEmpty())
          << "status panel " << i << " was \"" << before[i].toStdString() << "\", now \""
          << after[i].toStdString() << '"';
    }
    Collect();
    QStringList korean, koreanKeys;
    std::set<QString> seen;
    // An access key is marked in the word it opens ("&Cancel"), not after it the Korean way.
    static const QRegularExpression keyAfter(QStringLiteral("\\(&[^)]\\)"));
    for (const TShownText& t : Texts.Items) {
      if (!seen.insert(t.Where + t.Text).second) continue;
      if (HasHangul(t.Text) && !DataText(t.Text))
        korean << t.Where + QStringLiteral(": \"") + t.Text + QLatin1Char('"');
      if (keyAfter.match(t.Text).hasMatch())
        koreanKeys << t.Where + QStringLiteral(": \"") + t.Text + QLatin1Char('"');
    }
    EXPECT_TRUE(korean.isEmpty()) << korean.size() << " Korean texts in English:\n"
                                  << korean.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(koreanKeys.isEmpty()) << koreanKeys.size() << " access keys written after the word:\n"
                                      << koreanKeys.join(QLatin1Char('\n')).toStdString();
    const QStringList misspelt = Misspelt(Texts.Items, WordList());
    EXPECT_TRUE(misspelt.isEmpty()) << misspelt.size() << " words hunspell does not know:\n"
                                    << misspelt.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Texts.Untrimmed.isEmpty()) << Texts.Untrimmed.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(Texts.Items.size(), 2000u) << "the collection missed whole windows";
  }

  void CheckKorean() {
    SetLanguage(0);
    Collect();
    static const QRegularExpression word(QStringLiteral("[A-Za-z]*[a-z][A-Za-z]{2,}"));
    QStringList english;
    std::set<QString> seen;
    for (const TShownText& t : Texts.Items)
      if (!HasHangul(t.Text) && !DataText(t.Text) && word.match(Plain(t.Text)).hasMatch() &&
          seen.insert(t.Where + t.Text).second)
        english << t.Where + QStringLiteral(": \"") + t.Text + QLatin1Char('"');
    EXPECT_TRUE(english.isEmpty()) << english.size() << " English texts in Korean:\n"
                                   << english.join(QLatin1Char('\n')).toStdString();
  }
};

} // namespace shown_texts

using shown_texts::ShownTexts;

TEST_F(ShownTexts, EnglishIsAllEnglishAndSpeltRight) {
  CheckEnglish();
}

TEST_F(ShownTexts, KoreanHasNoEnglishLeftOver) {
  CheckKorean();
}

// The boxes that pick a run of labels read on from their radio button as one English sentence, the
// numbers' endings included, alike in the table dialog and in the wizard.
TEST_F(ShownTexts, LabelRangesReadAsASentence) {
  SetLanguage(1);
  auto sentence = [](const std::vector<QWidget*>& Parts) {
    QStringList words;
    for (QWidget* w : Parts) {
      if (auto* b = qobject_cast<QAbstractButton*>(w)) words << b->text();
      if (auto* l = qobject_cast<QLabel*>(w)) words << l->text();
      if (auto* n = qobject_cast<QSpinBox*>(w)) words << n->text();
    }
    return words.join(QLatin1Char(' ')).simplified().replace(QStringLiteral("( "), QStringLiteral("("));
  };

  TDrawReportDesignAddGridParam p;
  p.PageWidth = 600, p.PageHeight = 400, p.Labels = 48, p.LabelsPerSheet = 12;
  TfrmDrawReportDesignAddGrid table;
  table.SetParam(p);
  table.InitControls();
  table.RangeEdit1->setValue(1);
  table.RangeEdit3->setValue(3);
  EXPECT_EQ(sentence({table.RangeCaption, table.RangeEdit1, table.RangeText1, table.RangeEdit3, table.Label9,
                      table.Label10, table.RangeEdit2, table.RangeText2}),
            QStringLiteral("Range: from the 1st label to the 3rd label (3 in all)"));

  TWizardForm wizard;
  for (QSpinBox* n : {wizard.RangeEdit1, wizard.RangeEdit3, wizard.RangeEdit2})
    n->setMaximum(12);
  wizard.RangeEdit1->setValue(1);
  wizard.RangeEdit3->setValue(3);
  wizard.RangeEdit2->setValue(3);
  // The row the boxes stand in, in its order.
  std::vector<QWidget*> row = {wizard.RangeCaption};
  for (QHBoxLayout* l : wizard.RangeEdit1->parentWidget()->findChildren<QHBoxLayout*>())
    if (l->indexOf(wizard.RangeEdit1) >= 0)
      for (int i = 0; i < l->count(); ++i)
        if (QWidget* w = l->itemAt(i)->widget()) row.push_back(w);
  EXPECT_EQ(sentence(row), QStringLiteral("Only from the 1st label to the 3rd label (3 in all)"));

  // The address box and the repeat panel take theirs from the dialog text table.
  TZipBox zip;
  for (QSpinBox* n : {zip.RangeEdit1, zip.RangeEdit3, zip.RangeEdit2})
    n->setMaximum(12);
  zip.RangeEdit1->setValue(1);
  zip.RangeEdit3->setValue(3);
  zip.RangeEdit2->setValue(3);
  EXPECT_EQ(sentence({zip.RangeCaption, zip.RangeEdit1, zip.RangeText1, zip.RangeEdit3, zip.Label5,
                      zip.Label6, zip.RangeEdit2, zip.RangeText2}),
            QStringLiteral("From the 1st label to the 3rd label (3 in all)"));
  QWidget host;
  TApplyPanel panel(&host);
  panel.Prepare(48, 1);
  panel.RangeEdit1->setValue(1);
  panel.RangeEdit3->setValue(3);
  panel.RangeEdit2->setValue(3);
  EXPECT_EQ(sentence({panel.RangeCaption, panel.RangeEdit1, panel.RangeText1, panel.RangeEdit3, panel.Label3,
                      panel.Label4, panel.RangeEdit2, panel.RangeText2}),
            QStringLiteral("From the 1st label to the 3rd label (3 in all)"));

  // A count of one reads as well as any other.
  TfrmBarcodeSetup barcode;
  barcode.RangeEdit2->setValue(1);
  EXPECT_EQ(sentence({barcode.Label4, barcode.RangeEdit2, barcode.RangeText2}), QStringLiteral("(1 in all)"));
  TApplyTextImageForm apply;
  apply.RangeEdit2->setValue(1);
  EXPECT_EQ(sentence({apply.Label4, apply.RangeEdit2, apply.RangeText2}), QStringLiteral("(1 in all)"));
}
