#pragma once
// The modeless find and replace window of the designer. It only collects the text and the
// options; the design surface searches, replaces and selects what it finds through the search
// host that it installs.
#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

enum TDrdFindReplace : uint8_t { dfrFind = 0, dfrReplace = 1 };

struct TDrawReportDesignFindReplaceParam {
  uint16_t SelCompoOrder = 0;
  uint16_t LastCompoOrder = 0;
  QString FindStr;
  TDrdFindReplace DrdFindReplace = dfrFind;
  void* FindDrawReport = nullptr; // never read by the window
};

// One search as the window asks for it.
struct TFindTextRequest {
  QString FindText;
  QString ReplaceText;
  bool CaseSensitive = false;
  int Mode = 1; // the pressed button: 0 find next, 1 find, 2 replace
  bool AllPages = false;
  bool Backward = false;
  bool Forward = true; // neither direction: the whole page around the current object
  bool WholeText = true;
};

// What the window needs of the design surface.
class TDesignFindHost {
public:
  virtual ~TDesignFindHost() = default;
  // Searches (and in mode 2 replaces); true when a match was found and selected.
  virtual bool FindTextInObjects(const TFindTextRequest& Request) = 0;
  // The window closed: the surface takes the focus back when it can.
  virtual void FocusSurface() {}
  // The window stays above this one; null for none.
  virtual QWidget* MainWindow() const { return nullptr; }
};
// Installs the host; returns the previous one. Without a host nothing is ever found.
TDesignFindHost* SetDesignFindHost(TDesignFindHost* Host);

class TfrmDrawReportDesignFindReplace : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDrawReportDesignFindReplace(QWidget* Parent = nullptr);

  QLabel* labFindText = nullptr;
  QComboBox* cboFindText = nullptr;
  QLabel* labReplace = nullptr;
  QComboBox* cboReplaceText = nullptr;
  QGroupBox* gb1 = nullptr;
  QCheckBox* chkCaseSensitive = nullptr;
  QCheckBox* chkWholeWordsOnly = nullptr;
  QGroupBox* gb3 = nullptr;
  QRadioButton* rdoCurrPage = nullptr;
  QRadioButton* rdoAllPage = nullptr;
  QGroupBox* gb2 = nullptr;
  QRadioButton* rdoForward = nullptr;
  QRadioButton* rdoBackward = nullptr;
  QRadioButton* rdoWhole = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnFindNext = nullptr;
  QPushButton* btnCancel = nullptr;

  uint16_t SelOrder = 0;
  const TDrawReportDesignFindReplaceParam& Param() const { return FParam; }
  void SetParam(const TDrawReportDesignFindReplaceParam& AParam);

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  void LayoutForMode();
  void FindTextChanged();
  void ButtonClicked(QPushButton* Button);
  TDrawReportDesignFindReplaceParam FParam;
};

// Shows the window (reusing the open one) and returns at once.
void ShowDrawReportDesignFindReplace(const TDrawReportDesignFindReplaceParam& AParam);
// The open window, or null.
TfrmDrawReportDesignFindReplace* DesignFindReplaceWindow();
