// The peer's job: A4 with 3 x 7 labels, per label a name, a 3-line address, a Code 39 and a QR
// code, the records read from a 5,000-row CSV file, printed to PDF. Tagweller merges and prints it
// through its print job and the CUPS PDF queue; when glabels-batch-qt is on PATH, the same job as
// a glabels document merged from the same CSV file runs beside it. Prints wall time and peak
// resident memory of each, and no ratio: the two outputs are not compared.
#include "BenchSupport.h"
#include "MergePrintSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>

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
  int Exit = 0;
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

// The peer's document of the same job: glabels' XML document with a 3 x 7 A4 template, the CSV
// file as its merge source (first line the field names), lengths in points.
void WriteGlabelsJob(const QString& Path, const QString& Csv) {
  auto pt = [](double DesignPixels) { return QString::number(DesignPixels * 0.75) + QStringLiteral("pt"); };
  auto text = [&](double X, double Y, double W, double H, const QString& Body) {
    return QStringLiteral(
               "    <Object-text x=\"%1\" y=\"%2\" w=\"%3\" h=\"%4\" lock_aspect_ratio=\"false\">\n"
               "      <Span font_family=\"Arial\" font_size=\"9\" font_weight=\"normal\" "
               "font_italic=\"false\" font_underline=\"false\" color=\"0x000000ff\" "
               "line_spacing=\"1\">%5</Span>\n    </Object-text>\n")
        .arg(pt(X), pt(Y), pt(W), pt(H), Body);
  };
  auto barcode = [&](double X, double Y, double W, double H, const char* Style, const QString& Field) {
    return QStringLiteral(
               "    <Object-barcode x=\"%1\" y=\"%2\" w=\"%3\" h=\"%4\" lock_aspect_ratio=\"false\" "
               "backend=\"built-in\" style=\"%5\" text=\"false\" checksum=\"false\" "
               "color=\"0x000000ff\" data=\"${%6}\"/>\n")
        .arg(pt(X), pt(Y), pt(W), pt(H), QString::fromLatin1(Style), Field);
  };
  QFile f(Path);
  if (!f.open(QIODevice::WriteOnly)) return;
  QTextStream out(&f);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
         "  <Template brand=\"Tagweller\" part=\"TW-3107\" size=\"A4\" description=\"3 x 7\">\n"
         "    <Meta category=\"label\"/>\n"
         "    <Label-rectangle id=\"0\" width=\"180pt\" height=\"108pt\" round=\"0pt\" x_waste=\"0pt\" "
         "y_waste=\"0pt\">\n"
         "      <Markup-margin size=\"4.5pt\"/>\n"
         "      <Layout nx=\"3\" ny=\"7\" x0=\"18.72pt\" y0=\"42.48pt\" dx=\"187.2pt\" dy=\"108pt\"/>\n"
         "    </Label-rectangle>\n"
         "  </Template>\n"
         "  <Objects id=\"0\" rotate=\"false\">\n"
      << text(10, 6, 140, 16, QStringLiteral("${name}"))
      << text(10, 24, 155, 48, QStringLiteral("${addr1}<NL/>${addr2}<NL/>${addr3}"))
      << barcode(8, 80, 142, 56, "Code39", QStringLiteral("code"))
      << barcode(168, 64, 68, 68, "QRcode", QStringLiteral("qr")) << "  </Objects>\n"
      << "  <Merge type=\"Text/Comma/Line1Keys\" src=\"" << Csv.toHtmlEscaped() << "\"/>\n"
      << "</Glabels-document>\n";
}

// Runs the peer on its document; its peak memory is the child's largest resident set.
TRun RunPeer(const QString& Program, const QString& Job, const QString& Pdf) {
  TRun run;
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const QByteArray program = QFile::encodeName(Program), out = QFile::encodeName(Pdf),
                     job = QFile::encodeName(Job);
    execl(program.constData(), program.constData(), "-o", out.constData(), job.constData(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) {
    run.Exit = -1;
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.Seconds = Seconds(t0, Clock::now());
  run.PeakMB = double(usage.ru_maxrss) / 1024;
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

  const QString peer = QStandardPaths::findExecutable(QStringLiteral("glabels-batch-qt"));
  if (peer.isEmpty()) {
    std::printf("glabels-batch-qt was not found on PATH: the peer is skipped\n");
    return 0;
  }
  const QString job = dir.filePath(QStringLiteral("job.glabels"));
  WriteGlabelsJob(job, csv);
  const TRun other = RunPeer(peer, job, dir.filePath(QStringLiteral("peer.pdf")));
  if (other.Exit != 0) {
    std::printf("glabels-batch-qt failed (exit %d) on %s\n", other.Exit, qPrintable(job));
    return 1;
  }
  std::printf("glabels-batch-qt: %.3f s, peak %.1f MB\n", other.Seconds, other.PeakMB);
  // A ratio holds only for equal jobs, and nothing here shows that the two PDFs carry the same
  // pages, labels and decodable codes.
  std::printf("no ratio against the peer: its PDF is not compared with Tagweller's here\n");
  return 0;
}
