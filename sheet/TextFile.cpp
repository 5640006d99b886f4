// Tab-separated text files, the choice of reader by the file's first bytes, and saving.
#include "platform/RegularFiles.h"
#include "sheet/SheetErrors.h"
#include "sheet/WorkbookFiles.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace {

// Converts with glibc's iconv into Out (bytes in To's encoding, or UTF-16 units when Out is a
// QString, written in place: a text of tens of megabytes is not copied once more); false when the
// input holds a sequence the target cannot take.
template <class TOut> bool Iconv(const char* To, const char* From, const QByteArray& In, TOut& Out) {
  constexpr qsizetype unit = sizeof(typename TOut::value_type);
  iconv_t cd = iconv_open(To, From);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Every byte becomes at most two bytes, or one UTF-16 unit, for the encodings converted here.
  Out.resize((In.size() * 2 + 16) / unit);
  char* in = const_cast<char*>(In.constData());
  size_t inLeft = static_cast<size_t>(In.size());
  const auto start = [&Out] { return reinterpret_cast<char*>(Out.data()); };
  char* out = start();
  size_t outLeft = static_cast<size_t>(Out.size() * unit);
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) {
      const ptrdiff_t used = out - start();
      Out.resize(Out.size() * 2);
      out = start() + used;
      outLeft = static_cast<size_t>(Out.size() * unit - used);
      continue;
    }
    ok = false;
    break;
  }
  Out.resize((out - start()) / unit);
  iconv_close(cd);
  return ok;
}

// Bytes as UTF-8, or an empty string at the first sequence that is not: read a megabyte at a time,
// a cp949 file gives itself away early and the rest is not decoded only to be thrown away.
bool ReadUtf8(const QByteArray& Bytes, QString& Out) {
  constexpr qsizetype piece = 1 << 20;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  Out.clear();
  Out.reserve(Bytes.size());
  for (qsizetype at = 0; at < Bytes.size();) {
    qsizetype end = std::min(Bytes.size(), at + piece);
    // Each piece ends before a character, never inside one.
    for (int back = 0; back < 3 && end < Bytes.size() && (uchar(Bytes[end]) & 0xC0) == 0x80; ++back)
      --end;
    Out += utf8.decode(QByteArrayView(Bytes).sliced(at, end - at));
    if (utf8.hasError()) {
      Out.clear();
      return false;
    }
    at = end;
  }
  return true;
}

} // namespace

QString DecodeDataText(const QByteArray& Bytes) {
  if (Bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Bytes.mid(3));
  if (Bytes.startsWith("\xFF\xFE")) {
    QStringDecoder d(QStringDecoder::Utf16LE);
    return d.decode(Bytes.mid(2));
  }
  if (Bytes.startsWith("\xFE\xFF")) {
    QStringDecoder d(QStringDecoder::Utf16BE);
    return d.decode(Bytes.mid(2));
  }
  QString s;
  if (ReadUtf8(Bytes, s)) return s;
  if (Iconv("UTF-16LE", "CP949", Bytes, s)) return s;
  // Neither: keep what UTF-8 could read rather than nothing.
  return QString::fromUtf8(Bytes);
}

bool EncodeCp949(const QString& Text, QByteArray& Out) {
  const QByteArray in(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
  return Iconv("CP949", "UTF-16LE", in, Out);
}

QByteArray EncodeText(const QString& Text) {
  QByteArray out;
  if (EncodeCp949(Text, out)) return out;
  return QByteArray("\xEF\xBB\xBF") + Text.toUtf8();
}

namespace {

bool IsFieldEnd(QChar C) {
  return C == u'\t' || C == u'\r' || C == u'\n';
}

// Fields are taken as slices between separators rather than a character at a time: a text file of
// one line of hundreds of megabytes must not take a minute.
int ReadTextCells(TSheet& Sheet, const QString& t, int Row, int Col, TWorkbookBudget* Budget) {
  int r = Row, c = Col;
  int beyond = 0;
  auto put = [&](const QString& field) {
    if (field.isEmpty()) return;
    if (r >= MaxSheetRows || c >= MaxSheetCols) {
      ++beyond;
      return;
    }
    if (Budget) Budget->AddCell();
    // Text pasted over formatted cells takes their formats, as a spreadsheet's paste does.
    const TCell* old = Sheet.Find(r, c);
    Sheet.SetText(r, c, field, old ? old->Style : 0);
  };
  const qsizetype n = t.size();
  qsizetype i = 0;
  while (i < n) {
    QString field;
    qsizetype end = -1; // the separator after the field, or n
    if (t[i] == u'"') {
      // A quoted field: "" is one quote; tabs and line breaks are part of it. Without a closing
      // quote before a separator, the quote is an ordinary character.
      QString q;
      qsizetype j = i + 1, from = j;
      for (; j < n; ++j) {
        if (t[j] != u'"') continue;
        if (j + 1 < n && t[j + 1] == u'"') {
          q += QStringView(t).sliced(from, j + 1 - from);
          from = ++j + 1;
        } else {
          break;
        }
      }
      if (j < n && (j + 1 == n || IsFieldEnd(t[j + 1]))) {
        q += QStringView(t).sliced(from, j - from);
        field = q;
        end = j + 1;
      }
    }
    if (end < 0) {
      end = i;
      while (end < n && !IsFieldEnd(t[end]))
        ++end;
      field = t.mid(i, end - i);
    }
    put(field);
    if (end >= n) break;
    if (t[end] == u'\t') {
      ++c;
    } else {
      if (t[end] == u'\r' && end + 1 < n && t[end + 1] == u'\n') ++end;
      ++r;
      c = Col;
    }
    i = end + 1;
  }
  return beyond;
}

} // namespace

int ReadTextInto(TSheet& Sheet, const QByteArray& Bytes, int Row, int Col) {
  return ReadTextCells(Sheet, DecodeDataText(Bytes), Row, Col, nullptr);
}

std::unique_ptr<TWorkbook> ReadTextWorkbook(const QByteArray& Bytes, const QString& FileName) {
  try {
    // Refused before decoding: the decoded text takes twice the bytes, and every field a copy.
    if (Bytes.size() > MaxWorkbookTextBytes) throw TooMuchText();
    TWorkbookBudget budget;
    auto book = std::make_unique<TWorkbook>();
    ReadTextCells(*book->AddSheet(QStringLiteral("Sheet1")), DecodeDataText(Bytes), 0, 0, &budget);
    return book;
  } catch (const TReadFailure& f) {
    throw SheetFailure(FileName, f);
  }
}

QString SheetText(const TWorkbook& Book, const TSheet& Sheet, const TCellRange* Range) {
  TCellRange r = Range ? *Range : TCellRange{0, 0, Sheet.LastRow(), Sheet.LastCol()};
  QString out;
  for (int row = r.Top; row <= r.Bottom; ++row) {
    for (int col = r.Left; col <= r.Right; ++col) {
      if (col > r.Left) out += u'\t';
      QString v = Book.DisplayText(Sheet, row, col);
      if (v.contains(u'\t') || v.contains(u'\n') || v.contains(u'\r') || v.startsWith(u'"')) {
        v.replace(u'"', QStringLiteral("\"\""));
        v = u'"' + v + u'"';
      }
      out += v;
    }
    out += QStringLiteral("\r\n");
  }
  return out;
}

std::unique_ptr<TWorkbook> ReadWorkbook(const QByteArray& Bytes, const QString& FileName) {
  if (Bytes.startsWith("PK\x03\x04")) return ReadXlsx(Bytes, FileName);
  if (Bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return ReadXls(Bytes, FileName);
  const QString ext = QFileInfo(FileName).suffix().toLower();
  if (ext == u"xlsx" || ext == u"xls") throw SheetReadError(FileName, SheetDamaged());
  return ReadTextWorkbook(Bytes, FileName);
}

namespace {

bool IsWorkbookHead(const QByteArray& Head) {
  return Head.startsWith("PK\x03\x04") || Head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// The whole file within Budget, or the reason it is not read: the limit a text file broke is the
// workbook's text limit, said as such.
QByteArray ReadWithin(const QString& Path, const QString& Name, qint64 Budget) {
  QByteArray bytes;
  const TFileCheck check = ReadRegularFile(Path, Budget, bytes);
  if (check.Refusal == TFileRefusal::TooLarge && Budget == MaxWorkbookTextBytes)
    throw SheetFailure(Name, TooMuchText());
  if (check.Refusal != TFileRefusal::None) throw SheetReadError(Name, FileRefusalReason(Path, check, Budget));
  return bytes;
}

} // namespace

std::unique_ptr<TWorkbook> LoadWorkbookFile(const QString& Path) {
  const QString name = QFileInfo(Path).fileName();
  // The kind and size first, without reading: a pipe or a device is never waited on.
  const TFileCheck check = CheckRegularFile(Path, MaxWorkbookFileBytes);
  if (check.Refusal != TFileRefusal::None && check.Refusal != TFileRefusal::TooLarge)
    throw SheetReadError(name, FileRefusalReason(Path, check, MaxWorkbookFileBytes));
  QByteArray head;
  {
    QFile f(Path);
    if (f.open(QIODevice::ReadOnly)) head = f.read(8);
  }
  const QString ext = QFileInfo(Path).suffix().toLower();
  // A text file's budget is the workbook's text; it is refused before its bytes are read at all.
  const bool text = !IsWorkbookHead(head) && ext != u"xlsx" && ext != u"xls";
  return ReadWorkbook(ReadWithin(Path, name, text ? MaxWorkbookTextBytes : MaxWorkbookFileBytes), name);
}

std::unique_ptr<TWorkbook> LoadTextWorkbookFile(const QString& Path, int& Beyond) {
  const QString name = QFileInfo(Path).fileName();
  const QByteArray bytes = ReadWithin(Path, name, MaxWorkbookTextBytes);
  try {
    TWorkbookBudget budget;
    auto book = std::make_unique<TWorkbook>();
    Beyond = ReadTextCells(*book->AddSheet(QStringLiteral("Sheet1")), DecodeDataText(bytes), 0, 0, &budget);
    return book;
  } catch (const TReadFailure& f) {
    throw SheetFailure(name, f);
  }
}

void SaveFileBytes(const QString& Path, const QByteArray& Bytes) {
  QSaveFile f(Path);
  if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !f.commit())
    throw ESheetError(Application.IsEnglish()
                          ? QStringLiteral("The file \"%1\" could not be saved.").arg(Path)
                          : QStringLiteral("\"%1\" 파일을 저장할 수 없습니다.").arg(Path));
}
