// The look of the dialog base forms and the key preview of the one that sees every key first.
#include "base/KeyPreviewDialogForm.h"
#include "platform/Graphics.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(FormDlg, BaseFormsLook) {
  TFormDlg d;
  EXPECT_EQ(d.windowTitle(), "FormDlg");
  EXPECT_EQ(d.size(), QSize(308, 202));
  EXPECT_EQ(d.palette().color(QPalette::Window), ToQColor(clBtnFace));
  EXPECT_EQ(d.font().pixelSize(), 11);

  struct TProbe : TFormDlgEsc {
    std::vector<ushort> Keys;
    void FormKeyPress(QChar& Key) override {
      Keys.push_back(Key.unicode());
      TFormDlgEsc::FormKeyPress(Key);
    }
  } e;
  EXPECT_EQ(e.windowTitle(), "FormDlgEsc");
  e.show();
  bool Rejected = false;
  QObject::connect(&e, &QDialog::rejected, [&] { Rejected = true; });
  QTest::keyClick(&e, Qt::Key_A);
  QTest::keyClick(&e, Qt::Key_Escape);
  EXPECT_EQ(e.Keys, (std::vector<ushort>{'a', 27}));
  EXPECT_TRUE(Rejected); // Esc passes on unchanged
}
