#pragma once
// What the person does to get the labels on paper or into pictures: the printer setup, the print
// with the data-linked copies built sheet by sheet, the position adjustment after a test print,
// the preview and the picture export. It works on the window's shown document and its template
// and leaves the rest of the window alone.
class TMainForm;

class TPrintDesk {
public:
  explicit TPrintDesk(TMainForm& Form) : F(Form) {}
  TPrintDesk(const TPrintDesk&) = delete;
  TPrintDesk& operator=(const TPrintDesk&) = delete;

  void Print();
  void PrintSetup();
  void Preview();
  // After a test print: the offsets the person reads off the paper, stored for the printer.
  void AdjustAfterTestPrint();
  // Writes the pictures of every page beside SaveImageName, after the cut-line question.
  void ExportPictures();

private:
  TMainForm& F;
};
