#include "dialogs/RoadAddress.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

QString T(const TRoadRecord& R, const char* Column) {
  auto it = R.find(QString::fromLatin1(Column));
  return it == R.end() ? QString() : it->second.trimmed();
}

QString Raw(const TRoadRecord& R, const char* Column) {
  auto it = R.find(QString::fromLatin1(Column));
  return it == R.end() ? QString() : it->second;
}

int Int(const TRoadRecord& R, const char* Column) {
  return T(R, Column).toInt();
}

QString OneBlank(QString S, bool UntilNone) {
  do {
    const int before = S.size();
    S.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (S.size() == before) break;
  } while (UntilNone);
  return S;
}

// The LIKE pattern of a name: what the user typed, literally, then anything.
QString Prefix(const QString& Name) {
  QString n = Name;
  n.replace(u'\\', QStringLiteral("\\\\"))
      .replace(u'%', QStringLiteral("\\%"))
      .replace(u'_', QStringLiteral("\\_"));
  return n + u'%';
}

// Table names come from the database itself; only the seventeen province names are queried.
const QStringList& ProvinceTables() {
  static const QStringList t = {"강원", "경기", "경남", "경북", "광주", "대구", "대전", "부산", "서울",
                                "세종", "울산", "인천", "전남", "전북", "제주", "충남", "충북"};
  return t;
}

QString DigitsOnly(const QString& S) {
  int n = 0;
  while (n < S.size() && S[n].isDigit() && S[n].unicode() < 128)
    ++n;
  return S.left(n);
}

} // namespace

bool IsFullAddress(const QString& Text) {
  const int p = static_cast<int>(Text.indexOf(u' '));
  // Positions counted from 1, as people count characters.
  if (p <= 0) return false;
  return Text.indexOf(u' ', p + 1) >= 0;
}

TRoadSearchText ParseRoadSearchText(const QString& Text) {
  QString s = Text;
  s.remove(u' ');
  s = s.trimmed();
  TRoadSearchText out;
  if (s.isEmpty()) return out;
  int stop = static_cast<int>(s.size()); // 1-based position of the last character of the name
  while (stop >= 2 && QStringLiteral("-0123456789").contains(s[stop - 1]))
    --stop;
  out.Name = s.left(stop);
  const QString number = s.mid(stop);
  const int dash = static_cast<int>(number.indexOf(u'-'));
  if (dash >= 0) {
    out.Main = DigitsOnly(number.left(dash));
    out.Sub = DigitsOnly(number.mid(dash + 1));
  } else {
    out.Main = DigitsOnly(number);
  }
  return out;
}

QString ProvinceTable(const QString& Sido) {
  static const std::map<QString, QString> named = {{"경상남도", "경남"}, {"경상북도", "경북"},
                                                   {"전라남도", "전남"}, {"전라북도", "전북"},
                                                   {"충청남도", "충남"}, {"충청북도", "충북"}};
  auto it = named.find(Sido);
  return it != named.end() ? it->second : Sido.left(2);
}

std::array<QString, 8> PickerRow(const TRoadRecord& R, int RowIndex) {
  std::array<QString, 8> v;
  v[0] = QString::number(RowIndex + 1);
  v[1] = Raw(R, "Zipcode");
  QString s = Raw(R, "Sido") + u' ' + Raw(R, "Gugun");
  const QString dong = T(R, "Dong");
  if (!dong.endsWith(u'동')) s += u' ' + dong;
  s += u' ' + T(R, "Road") + u' ';
  const QString mb = Raw(R, "MBBunji");
  if (!mb.isEmpty()) v[2] = Int(R, "SBBunji") != 0 ? s + mb + u'-' + T(R, "SBBunji") : s + mb;
  const QString rb = T(R, "RBldg"), b = T(R, "Bldg"), db = T(R, "DBldg");
  if (!rb.isEmpty())
    v[3] =
        rb != db ? QStringLiteral(" (%1,%2 %3)").arg(dong, rb, db) : QStringLiteral(" (%1,%2)").arg(dong, rb);
  else if (!b.isEmpty())
    v[3] = !db.isEmpty() ? QStringLiteral(" (%1,%2 %3)").arg(dong, b, db)
                         : QStringLiteral(" (%1,%2)").arg(dong, b);
  else if (!db.isEmpty())
    v[3] = QStringLiteral(" (%1,%2)").arg(dong, db);
  else
    v[3] = QStringLiteral(" (%1)").arg(dong);
  v[4] = OneBlank(v[2] + u' ' + v[3], false);
  QString x = Raw(R, "Dong") + u' ' + Raw(R, "Ri");
  if (Int(R, "San") != 0) x += QStringLiteral(" 산");
  x = OneBlank(x, true);
  x = Raw(R, "Sido") + u' ' + Raw(R, "Gugun") + u' ' + x;
  if (Int(R, "MBunji") != 0) x += u' ' + QString::number(Int(R, "MBunji"));
  if (Int(R, "SBunji") != 0) x += u'-' + QString::number(Int(R, "SBunji"));
  v[5] = OneBlank(x, false);
  v[6] = rb + u' ';
  v[7] = v[5] + u' ' + rb + u' ';
  return v;
}

QString RoadHint(bool ParcelSearch) {
  if (Application.IsEnglish())
    return ParcelSearch ? QStringLiteral("Type a neighbourhood (and parcel number)")
                        : QStringLiteral("Type a road name (and building number)");
  return ParcelSearch ? QStringLiteral("동명(과 번지)를 입력하세요")
                      : QStringLiteral("도로명(과 번지)를 입력하세요");
}

QString TRoadDatabase::DefaultPath() {
  return ProgramPath(QStringLiteral("Data\\Road.db"));
}

TRoadDatabase::TRoadDatabase(const QString& Path)
    : FPath(Path), FConnection(QStringLiteral("road-") + QUuid::createUuid().toString(QUuid::Id128)) {}

TRoadDatabase::~TRoadDatabase() {
  if (QSqlDatabase::contains(FConnection)) {
    QSqlDatabase::database(FConnection, false).close();
    QSqlDatabase::removeDatabase(FConnection);
  }
}

bool TRoadDatabase::Exists() const {
  return QFileInfo(FPath).isFile();
}

void TRoadDatabase::Open() {
  if (QSqlDatabase::contains(FConnection) && QSqlDatabase::database(FConnection, false).isOpen()) return;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
  db.setDatabaseName(FPath);
  // Read only: a search never changes the database, and a missing file is not created.
  db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
  if (!Exists() || !db.open())
    throw Exception(Application.IsEnglish()
                        ? QStringLiteral("The address database \"%1\" could not be opened.").arg(FPath)
                        : QStringLiteral("주소 데이터베이스 \"%1\"을(를) 열 수 없습니다.").arg(FPath));
}

QStringList TRoadDatabase::Provinces(const QString& Name, bool ParcelSearch) {
  Open();
  QSqlQuery q(QSqlDatabase::database(FConnection));
  q.prepare(ParcelSearch
                ? QStringLiteral("Select Sido from 도로 where (Dong Like ? Escape '\\') Group By Sido")
                : QStringLiteral("Select Sido from 도로 where Road Like ? Escape '\\' Group By Sido"));
  q.addBindValue(Prefix(Name));
  if (!q.exec()) throw Exception(q.lastError().text());
  QStringList out;
  while (q.next())
    out << q.value(0).toString();
  return out;
}

std::vector<std::array<QString, 8>> TRoadDatabase::Search(const QString& Text, bool ParcelSearch) {
  std::vector<std::array<QString, 8>> rows;
  if (Text.trimmed().isEmpty()) return rows;
  const TRoadSearchText p = ParseRoadSearchText(Text);
  const QStringList provinces = Provinces(p.Name, ParcelSearch);
  if (provinces.isEmpty()) return rows;
  QString where = ParcelSearch
                      ? QStringLiteral(" where ((Dong Like ? Escape '\\') or (Ri Like ? Escape '\\')) ")
                      : QStringLiteral(" where (Road Like ? Escape '\\') ");
  if (!p.Main.isEmpty())
    where += ParcelSearch ? QStringLiteral(" And (MBunji = ?) ") : QStringLiteral(" And (MBBunji = ?) ");
  if (!p.Sub.isEmpty())
    where += ParcelSearch ? QStringLiteral(" And (SBunji = ?) ") : QStringLiteral(" And (SBBunji = ?) ");
  QStringList parts;
  int tables = 0;
  for (const QString& sido : provinces) {
    const QString table = ProvinceTable(sido);
    if (!ProvinceTables().contains(table)) continue;
    parts << QStringLiteral("Select * from \"%1\"").arg(table) + where;
    ++tables;
  }
  if (tables == 0) return rows;
  const QString sql = parts.join(QStringLiteral("Union ")) +
                      (ParcelSearch ? QStringLiteral(" Order by Sido, GuGun, Dong, Ri, MBunji Asc")
                                    : QStringLiteral(" Order by Sido, GuGun, Road, Dong, Ri, MBBunji Asc"));
  QSqlQuery q(QSqlDatabase::database(FConnection));
  if (!q.prepare(sql)) throw Exception(q.lastError().text());
  for (int t = 0; t < tables; ++t) {
    q.addBindValue(Prefix(p.Name));
    if (ParcelSearch) q.addBindValue(Prefix(p.Name));
    // Numbers compare as numbers whether the column holds integers or texts.
    if (!p.Main.isEmpty()) q.addBindValue(ParcelSearch ? QVariant(p.Main.toLongLong()) : QVariant(p.Main));
    if (!p.Sub.isEmpty()) q.addBindValue(QVariant(p.Sub.toLongLong()));
  }
  if (!q.exec()) throw Exception(q.lastError().text());
  while (q.next()) {
    TRoadRecord r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
      r[rec.fieldName(i)] = q.value(i).toString();
    rows.push_back(PickerRow(r, static_cast<int>(rows.size())));
  }
  return rows;
}
