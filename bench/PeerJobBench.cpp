// A peer label program's everyday job: A4 with 3 x 7 labels, per label a name, a 3-line address, a
// Code 39 and a QR code, the records read from a 5,000-row CSV file, printed to PDF. Tagweller
// merges and prints it through its print job and the CUPS PDF queue; prints its wall time and peak
// resident memory. No peer runs beside it: a peer's figures count only for the same job, shown so
// on its pages (its QR drawn, its texts whole), and no peer is installed on these machines to be
// made to do it and checked.
#include "BenchSupport.h"
#include "MergePrintSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int Records = 5000;

// Name, the three address lines, the Code 39 number and the QR text of record R (from 1).
QStringList PeerRecord(int R) {
  const QStringList m = MergeRecord(R);
  return {m[0], m[1], QStringLiteral("Jung-gu, Seoul"), m[2], m[3], m[4]};
}
const QStringList PeerColumns = {QStringLiteral("name"),  QStringLiteral("addr1"), QStringLiteral("addr2"),
                                 QStringLiteral("addr3"), QStringLiteral("code"),  QStringLiteral("qr")};

QString CsvField(const QString& Value) {
  if (!Value.contains(u',') && !Value.contains(u'"') && !Value.contains(u'\n')) return Value;
  return u'"' + QString(Value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void WriteCsv(const QString& Path) {
  QFile f(Path);
  if (!f.open(QIODevice::WriteOnly)) return;
  QTextStream out(&f);
  out << PeerColumns.join(u',') << '\n';
  for (int r = 1; r <= Records; ++r) {
    QStringList fields;
    for (const QString& v : PeerRecord(r))
      fields << CsvField(v);
    out << fields.join(u',') << '\n';
  }
}

// The rows of a CSV file, quoted fields with doubled quotes and line breaks included.
std::vector<QStringList> ReadCsv(const QString& Path) {
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(f.readAll());
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        field += u'"';
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      row << field;
      field.clear();
    } else if (c == u'\n') {
      row << field;
      field.clear();
      rows.push_back(row);
      row.clear();
    } else if (c != u'\r') {
      field += c;
    }
  }
  if (!field.isEmpty() || !row.isEmpty()) rows.push_back(row << field);
  return rows;
}

// The label as a person lays it out: the name, the address lines in one box, Code 39 of the
// number below them and the QR code at the right.
void PeerJobOnto(TPqMergeEngine& E) {
  E.Report().SelCol = {0, 1, 2, 3};
  E.SetFromLabel(1);
  E.SetZipCol(0);
  E.SetBar(true);
  E.SetBarCol(3);
  E.SetBarType(bcCode39);
  E.SetBarText(false);
  E.ConnectDB(false);
  PlaceTemplateBoxes(
      E, {TRect(10, 6, 150, 22), TRect(10, 24, 165, 72), TRect(8, 80, 150, 136), TRect(168, 64, 236, 132)},
      3);
}

struct TRun {
  double Seconds = 0;
  double PeakMB = 0;
  int Sheets = 0;
};

TRun RunTagweller(const QString& Csv, const QString& Pdf) {
  TRun run;
  TPeakSampler sampler;
  const auto t0 = Clock::now();
  {
    const std::vector<QStringList> rows = ReadCsv(Csv);
    TPlainDataWindow data;
    TMergeSource& sheet = data.Source();
    // One data column per box: the address lines go into one cell, one line each.
    for (const QStringList& row : rows)
      if (row.size() == PeerColumns.size())
        sheet.AddRow({row[0], row[1] + u'\n' + row[2] + u'\n' + row[3], row[4], row[5]});
    sheet.TickAll();
    run.Sheets = MergeAndPrint(data, PeerJobOnto, Pdf);
  }
  run.Seconds = Seconds(t0, Clock::now());
  run.PeakMB = sampler.Stop();
  return run;
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  RegisterShapeClasses();
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("records.csv"));
  WriteCsv(csv);
  if (!SelectQueue()) {
    std::printf("CUPS queue %s is not reachable (scripts/cups-queue adds it); nothing measured\n",
                qPrintable(PdfQueueName()));
    return 1;
  }
  const TRun own = RunTagweller(csv, dir.filePath(QStringLiteral("tagweller.pdf")));
  std::printf("Tagweller: %d records, %d sheets, %.3f s, peak %.1f MB\n", Records, own.Sheets, own.Seconds,
              own.PeakMB);
  if (const QString keep = qEnvironmentVariable("TW_PEER_PDF_DIR"); !keep.isEmpty())
    QFile::copy(dir.filePath(QStringLiteral("tagweller.pdf")), keep + QStringLiteral("/tagweller.pdf"));
  return 0;
}
