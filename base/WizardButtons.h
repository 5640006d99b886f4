/*
 * A frame that steers a tab widget it does not own and reports to its user through assignable
 * handlers. SetPageControl ties the two together; after that clicks, or direct calls of BackClick
 * and NextClick, move the pages. Captions of back, help and cancel live in the buttons themselves,
 * while the next and finish texts are kept here because they share one button.
 */
#pragma once
// The button bar that turns a page control into a step-by-step wizard: help, back, next (finish on
// the last page) and cancel, with an etched title line along its top edge.
#include "base/PqControls.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QTabWidget>

class QPushButton;

using TPqWizardBtnClickEvent =
    std::function<void(TObject* Sender, int CurrPageIndex, int& NewPageIndex, bool& AllowChange)>;

class TPqButtonWizard : public QFrame, public TObject {
  Q_OBJECT
public:
  explicit TPqButtonWizard(QWidget* Parent = nullptr);

  QTabWidget* GetPageControl() const { return FPageControl; }
  // Null is allowed and disables back and next. The bar does not listen to the tab widget's
  // signals: code that adds, removes or switches pages itself must call UpdateButtons afterwards.
  void SetPageControl(QTabWidget* Value);
  bool GetHelpLeftAlign() const { return FHelpLeftAlign; }
  void SetHelpLeftAlign(bool Value);
  const QString& GetFinishText() const { return FFinishText; }
  void SetFinishText(const QString& Value);
  const QString& GetNextText() const { return FNextText; }
  void SetNextText(const QString& Value);
  const QString& GetTitleText() const { return FTitleText; }
  void SetTitleText(const QString& Value);

  QString GetHelpText() const;
  void SetHelpText(const QString& Value);
  QString GetBackText() const;
  void SetBackText(const QString& Value);
  QString GetCancelText() const;
  void SetCancelText(const QString& Value);
  bool GetShowHelpButton() const;
  void SetShowHelpButton(bool Value);
  bool GetNextDefault() const;
  void SetNextDefault(bool Value);

  // Called before the move; clearing AllowChange or leaving NewPageIndex equal to CurrPageIndex
  // keeps the page.
  TPqWizardBtnClickEvent OnBackClick, OnNextClick;
  TNotifyEvent OnFinishClick, OnPageChange, OnHelpClick, OnCancelClick;

  QPushButton* HelpButton() const { return FHelpButton; }
  QPushButton* BackButton() const { return FBackButton; }
  QPushButton* NextButton() const { return FNextButton; }
  QPushButton* CancelButton() const { return FCancelButton; }

  // Enables and captions back and next for the active page.
  void UpdateButtons();
  void BackClick();
  void NextClick();

  // With the fixed vertical size policy, a layout holds the bar at this height.
  QSize sizeHint() const override { return QSize(383, 53); }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void MovePage(int Step, const TPqWizardBtnClickEvent& Handler);
  void PlaceButtons();

  // Turns null by itself when the tab widget is deleted.
  QPointer<QTabWidget> FPageControl;
  // The buttons are children of the bar, so Qt deletes them with it.
  QPushButton* FHelpButton;
  QPushButton* FBackButton;
  QPushButton* FNextButton;
  QPushButton* FCancelButton;
  bool FHelpLeftAlign = true;
  QString FFinishText;
  QString FNextText;
  QString FTitleText;
};
