#pragma once
// Cheap looks at a shown form that need no person: Korean words left on an English form, and
// captions that do not fit the control that shows them or run under a neighbour. Each finding is
// "objectName: text" so a failure names the control to mend.
#include "platform/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace form_check {

inline bool HasHangul(const QString& Text) {
  for (const QChar c : Text) {
    const char16_t u = c.unicode();
    if ((u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F))
      return true;
  }
  return false;
}

// The caption as drawn: the mnemonic marker takes no room.
inline QString Shown(QString Text) {
  Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  Text.remove(QLatin1Char('&'));
  Text.replace(QChar(1), QLatin1Char('&'));
  return Text;
}

inline QString Name(const QObject* O) {
  return O->objectName().isEmpty() ? QString::fromLatin1(O->metaObject()->className()) : O->objectName();
}

// Only what a person can see now: a page of a tab or stack that is not current is skipped.
inline bool Seen(const QWidget* W, const QWidget* Form) {
  return W->isVisibleTo(Form) && W->width() > 0 && W->height() > 0;
}

// Texts with Hangul on the form's visible captions, tab texts and drop-down items, leaving out
// those that contain one of Allowed (the texts the program keeps Korean in both languages, and the
// user's data).
inline QStringList HangulTexts(QWidget* Form, const QStringList& Allowed = {}) {
  QStringList found;
  auto check = [&](const QObject* O, const QString& Text) {
    if (!HasHangul(Text)) return;
    for (const QString& a : Allowed)
      if (Text.contains(a)) return;
    found << Name(O) + QStringLiteral(": ") + Text;
  };
  check(Form, Form->windowTitle());
  for (QWidget* w : Form->findChildren<QWidget*>()) {
    if (!Seen(w, Form)) continue;
    if (auto* l = qobject_cast<QLabel*>(w))
      check(w, l->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      check(w, b->text());
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      check(w, g->title());
    else if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i)
        check(w, t->tabText(i));
    else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
      for (int i = 0; i < c->count(); ++i)
        check(w, c->itemText(i));
  }
  return found;
}

// The room a caption needs beside what the control draws around it.
inline int NeededWidth(QWidget* W) {
  if (auto* l = qobject_cast<QLabel*>(W)) {
    if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
      return 0;
    return l->sizeHint().width();
  }
  if (qobject_cast<QCheckBox*>(W) || qobject_cast<QRadioButton*>(W))
    return static_cast<QAbstractButton*>(W)->text().isEmpty() ? 0 : W->sizeHint().width();
  if (auto* b = qobject_cast<QAbstractButton*>(W)) {
    if (b->text().isEmpty()) return 0;
    if (auto* t = qobject_cast<QToolButton*>(W);
        t && !t->icon().isNull() &&
        (t->toolButtonStyle() == Qt::ToolButtonIconOnly || t->toolButtonStyle() == Qt::ToolButtonFollowStyle))
      return 0; // a tool bar's button shows its picture, the text is its tip
    int w = 0;
    for (const QString& line : Shown(b->text()).split(QLatin1Char('\n')))
      w = std::max(w, b->fontMetrics().horizontalAdvance(line));
    if (!b->icon().isNull()) w += b->iconSize().width() + 4;
    return w + 6;
  }
  if (auto* c = qobject_cast<QComboBox*>(W); c && !c->isEditable() && !c->currentText().isEmpty()) {
    // A box that ends a long entry with an ellipsis keeps the whole entry in its tip: nothing is lost.
    if (c->toolTip() == c->currentText()) return 0;
    QStyleOptionComboBox o;
    o.initFrom(c);
    const QRect text = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
    return c->fontMetrics().horizontalAdvance(c->currentText()) + (c->width() - text.width()) + 2;
  }
  if (auto* g = qobject_cast<QGroupBox*>(W))
    return g->title().isEmpty()
               ? 0
               : g->fontMetrics().horizontalAdvance(Shown(g->title())) + (g->isCheckable() ? 20 : 4);
  return 0;
}

// Captions wider than their control, and captions whose drawn text runs under a visible
// neighbour (a sibling that overlaps where the text is, not merely the control's box).
inline QStringList ClippedTexts(QWidget* Form) {
  QStringList found;
  for (QWidget* w : Form->findChildren<QWidget*>()) {
    if (!Seen(w, Form) || qobject_cast<QTabBar*>(w->parentWidget())) continue;
    // Tabs that do not fit hide behind scroll arrows.
    if (auto* t = qobject_cast<QTabBar*>(w)) {
      if (t->count() > 0) {
        const int used = t->tabRect(t->count() - 1).right() - t->tabRect(0).left() + 1;
        QWidget* room = qobject_cast<QTabWidget*>(t->parentWidget()) ? t->parentWidget() : t;
        if (used > room->width())
          found << QStringLiteral("%1: %2 tabs need %3 px, have %4")
                       .arg(Name(w))
                       .arg(t->count())
                       .arg(used)
                       .arg(room->width());
      }
      continue;
    }
    // A wrapped caption is cut when its lines need more height than it has.
    if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap() && !l->text().isEmpty()) {
      const int tall = l->heightForWidth(l->width());
      if (tall > l->height() + 1)
        found << QStringLiteral("%1: \"%2\" needs %3 px high, has %4")
                     .arg(Name(w), l->text())
                     .arg(tall)
                     .arg(l->height());
      continue;
    }
    const int need = NeededWidth(w);
    if (need <= 0) continue;
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w))
      text = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      text = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      text = g->title();
    else if (auto* c = qobject_cast<QComboBox*>(w))
      text = c->currentText();
    if (need > w->width() + 1) {
      found << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                   .arg(Name(w), Shown(text))
                   .arg(need)
                   .arg(w->width());
      continue;
    }
    if (qobject_cast<QGroupBox*>(w) || !w->parentWidget()) continue;
    // Where the text lies inside the control.
    Qt::Alignment align = Qt::AlignLeft;
    if (auto* l = qobject_cast<QLabel*>(w)) align = l->alignment();
    QRect ink = w->geometry();
    if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      const int h = std::min(ink.height(), w->fontMetrics().height());
      const int top = ink.top() + (ink.height() - h) / 2;
      if (align & Qt::AlignRight)
        ink = QRect(ink.right() - need + 1, top, need, h);
      else if (align & Qt::AlignHCenter)
        ink = QRect(ink.left() + (ink.width() - need) / 2, top, need, h);
      else
        ink = QRect(ink.left(), top, need, h);
    } else {
      continue; // a button's face is its own
    }
    for (QWidget* s : w->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (s == w || !s->isVisibleTo(Form) || s->isWindow()) continue;
      if (qobject_cast<QStackedWidget*>(s) ||
          (s->inherits("QFrame") && !s->inherits("QLabel") && !s->inherits("QAbstractScrollArea")))
        continue; // panels and lines behind captions
      if (s->geometry().intersects(ink))
        found << QStringLiteral("%1: \"%2\" runs under %3").arg(Name(w), Shown(text), Name(s));
    }
  }
  return found;
}

// Writes the form's picture when TW_SCREENSHOT_DIR names a folder.
inline void Snap(QWidget* Form, const QString& Name) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  Form->grab().save(QDir(dir).filePath(Name + QStringLiteral(".png")));
}

// Turns a tab widget to page Index; with -1 answers how many pages it has.
inline int TurnTabs(QTabWidget* Tabs, int Index) {
  if (Index >= 0) Tabs->setCurrentIndex(Index);
  return Tabs->count();
}

// Runs what the last change posted (layout requests, item views' delayed layouts on zero timers,
// and what those post in turn) by rounds of event handling rather than for a span of time: a
// loaded machine handles as many rounds as an idle one.
inline void SettleForm() {
  for (int round = 0; round < 6; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

// Looks at each face of a shown form in the current language: Faces turns it to face I (called
// with -1 it answers how many there are). KoreanInEnglish names the texts the program keeps Korean
// on the English face.
inline void LookAtFaces(QWidget& Form, const QString& Name, const std::function<int(QWidget&, int)>& Faces,
                        const QStringList& KoreanInEnglish = {}) {
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
  const bool english = Application.IsEnglish();
  const int faces = Faces ? Faces(Form, -1) : 1;
  for (int i = 0; i < faces; ++i) {
    if (Faces) Faces(Form, i);
    SettleForm();
    const QString shot = QStringLiteral("%1%2-%3").arg(Name, faces > 1 ? QString::number(i) : QString(),
                                                       english ? "en" : "ko");
    SCOPED_TRACE(shot.toStdString());
    const QStringList clipped = ClippedTexts(&Form);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
    if (english) {
      const QStringList korean = HangulTexts(&Form, KoreanInEnglish);
      EXPECT_TRUE(korean.isEmpty()) << korean.join('\n').toStdString();
    }
    Snap(&Form, shot);
  }
}

// The user's face and language for the lifetime of the object: the dialog face and the language
// with Qt's own texts, as the program sets them at start.
class TLookLanguage {
public:
  explicit TLookLanguage(int Tag) {
    InstallUiFont();
    Application.SetLanguage(Tag);
  }
  ~TLookLanguage() {
    Application.SetLanguage(0);
    QApplication::setFont(FSavedFont);
  }
  TLookLanguage(const TLookLanguage&) = delete;
  TLookLanguage& operator=(const TLookLanguage&) = delete;

private:
  QFont FSavedFont = QApplication::font();
};

// The largest face the options dialog offers for the main window and the dialogs.
inline QFont LargestDialogFont() {
  QFont f(QString::fromLatin1(UiFontFamily));
  f.setPointSize(13);
  return f;
}

// Shows the form made by Make in Korean and, unless EnglishToo is false, in English, and looks at
// each of its faces.
inline void LookInBothLanguages(const QString& Name, const std::function<std::unique_ptr<QWidget>()>& Make,
                                const std::function<int(QWidget&, int)>& Faces,
                                const QStringList& KoreanInEnglish = {}, bool EnglishToo = true) {
  for (int lang : {0, 1}) {
    if (lang == 1 && !EnglishToo) break;
    TLookLanguage language(lang);
    std::unique_ptr<QWidget> form = Make();
    form->show();
    LookAtFaces(*form, Name, Faces, KoreanInEnglish);
  }
}

} // namespace form_check
