#pragma once
// The multi-line text editor the table dialogs open wherever a value may run over several lines:
// a cell's text or button title, a drop-down cell's items, a data-table column title. Modal, with
// find and replace inside the text, a font choice, word wrap and loading from a text file. Only
// the word-wrap switch outlives a call, in PqWindowSetup.ini.
#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;

struct TPqPubMemoEditParam {
  bool ReadOnly = false;
  QString Caption;
  // In: the start text. Out (on OK only): the edited text.
  QString EditValue;
  bool ShowStatus = false;
  // 0: no limit.
  int MaxLength = 0;
  // EditValue is a comma list ("a,\"b c\""), shown one item a line.
  bool IsDelimited = false;
};

// The find and the replace box of the editor; one class, the replace controls shown in replace mode.
class TMemoFindDialog : public QDialog {
  Q_OBJECT
public:
  TMemoFindDialog(QWidget* Parent, bool AReplace);
  bool IsReplace() const { return FReplace; }
  QString FindText() const;
  QString ReplaceText() const;
  bool MatchCase() const;
  bool WholeWord() const;

  QLineEdit *edtFind, *edtReplace;
  QCheckBox *chkWholeWord, *chkMatchCase;
  QPushButton *btnFindNext, *btnReplace, *btnReplaceAll, *btnCancel;

signals:
  void Find();
  // All: the replace-all button.
  void Replace(bool All);

private:
  bool FReplace;
};

class TfrmPqPubMemoEdit : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPqPubMemoEdit(QWidget* Parent = nullptr);
  ~TfrmPqPubMemoEdit() override;

  void SetData(const TPqPubMemoEditParam& AParam) { FParam = AParam; }
  void InitData();
  // The edited text, joined back into the comma list with IsDelimited.
  QString GetData() const;
  // Keeps the word-wrap switch.
  void ClearData();

  bool GetModified() const { return FModifed; }
  void SetModified(bool Value);
  // The status text and the commands' enabled states.
  void AdjustUI();
  void UpdateActions();
  QString StatusText() const;

  // Searches from the end of the selection to the end of the text and selects the hit.
  bool SearchText(const QString& AText, bool AMatchCase, bool AWholeWord);
  // The replace box's replace button: the selection when it is the search text, then with All
  // every later occurrence, each search starting after the last replacement.
  void ReplaceText(const QString& AFind, const QString& AReplace, bool AMatchCase, bool AWholeWord,
                   bool AAll);
  void LoadTextFile(const QString& FileName);

  TMemoFindDialog* FindDialog() const { return FFindDialog; }
  TMemoFindDialog* ReplaceDialog() const { return FReplaceDialog; }

  QPlainTextEdit* Memo;
  QToolBar* ToolBar;
  QStatusBar* StatusBar;
  QLabel* StatusLabel;
  QAction *ActFile_Comeback, *ActEdit_Undo, *ActEdit_Cut, *ActEdit_Copy, *ActEdit_Paste, *ActEdit_Clear,
      *ActEdit_SelectAll, *ActEdit_Find, *ActEdit_FindNext, *ActEdit_Replace, *ActFmt_Font, *ActFmt_WordWrap,
      *ActFile_SendIn, *ActFile_SaveExit, *ActFile_Exit, *ActFile_About, *ActHelp_Help;

  void ActFile_ComebackExecute();
  void ActEdit_FindExecute();
  void ActEdit_ReplaceExecute();
  void ActFmt_FontExecute();
  void ActFmt_WordWrapExecute();
  void ActFile_SendInExecute();
  void ActFile_SaveExitExecute();

public slots:
  void reject() override;

private:
  void PutStartText();
  void LoadIniData();
  void SaveIniData();
  void SetWordWrap(bool Value);
  bool CanClose();
  void MemoChange();
  void KeepMaxLength();
  TPqPubMemoEditParam FParam;
  bool FModifed = false;
  bool FTracking = false;
  bool FSetting = false;
  TMemoFindDialog* FFindDialog = nullptr;
  TMemoFindDialog* FReplaceDialog = nullptr;
  QString FLastFind, FLastReplace;
};

// True when the user accepted with "저장하기"; AParam.EditValue then holds the text. The word-wrap
// switch is kept either way.
bool ShowPqPubMemoEdit(TPqPubMemoEditParam& AParam);
