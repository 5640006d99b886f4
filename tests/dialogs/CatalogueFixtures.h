/*
 * Builds the Size.ini that catalogue tests read: Row makes one product line, Write gathers such
 * lines into a Korean and an English section, and WriteRaw replaces the file in the temporary
 * program folder.
 */
#pragma once
// A program folder with the shipped resources and a catalogue of the test's own rows.
#include "TestSupport.h"

#include <QFile>
#include <QStringList>

// One catalogue row: a 3 x 7 sheet of A4 unless told otherwise.
inline QString Row(const QString& Product, const QString& Owner = QStringLiteral("TW"),
                   const QString& Usage = QStringLiteral("주소용"),
                   const QString& Shape = QStringLiteral("R.Rect"),
                   const QString& Radius = QStringLiteral("3"), const QString& Paper = QStringLiteral("A4"),
                   const QString& Width = QStringLiteral("63.5")) {
  // Owner stands before Product in the row, the reverse of the parameter order. The empty first
  // field is the colour.
  return QStringLiteral(";%1;%2;x;%3;%4;210;297;3;7;7.2;7.3;15.15;15.15;%5;38.1;2.54;0;%6;%7")
      .arg(Owner, Product, Usage, Paper, Width, Shape, Radius);
}

class TCatalogueFolder : public TTempProgramFolder {
public:
  void WriteRaw(const QString& Text) {
    QFile f(Path(QStringLiteral("Size.ini")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(Text.toUtf8());
  }
  void Write(const QStringList& Korean, const QStringList& English = {}) {
    QString text;
    // Rows are numbered from 0 to match count. An empty list still writes its section, with
    // count=0.
    auto section = [&](const char* Name, const QStringList& Rows) {
      text += QStringLiteral("[%1]\ncount=%2\n").arg(QLatin1String(Name)).arg(Rows.size());
      for (int i = 0; i < Rows.size(); ++i)
        text += QStringLiteral("%1=%2\n").arg(i).arg(Rows[i]);
    };
    section("LabelSize", Korean);
    section("LabelSizeE", English);
    WriteRaw(text);
  }
};
