#pragma once
// Answers the new-job dialog as a person does: picks the product whose entry starts with Code
// (by default "3121(21칸)", the address labels of three columns and seven rows) and clicks OK.
#include "dialogs/NewJob.h"

#include <QLatin1String>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

inline int ChooseProduct(TNewJobForm& Job, QLatin1String Code = QLatin1String("3121")) {
  for (int i = 0; i < Job.LabelListBox->count(); ++i)
    if (Job.LabelListBox->item(i)->text().startsWith(Code)) {
      Job.LabelListBox->setCurrentRow(i);
      Job.LabelListBoxClick();
      break;
    }
  QTest::mouseClick(Job.OkBtn, Qt::LeftButton);
  return Job.result();
}
