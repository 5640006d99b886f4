#pragma once
// Korean road-address lookup over the address database (Data/Road.db, SQLite): reading the search
// text, the province query over the table 도로, the address query over the province tables, and
// the eight values of each row the address picker shows. Every value is bound as a parameter.
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

// The search text as the lookup reads it.
struct TRoadSearchText {
  QString Name;
  // Digits only; empty when none was typed (or the text there was no number).
  QString Main;
  QString Sub;
};

// Two blanks or more with the first not at the start: a whole address, no search.
bool IsFullAddress(const QString& Text);
// Blanks removed; the trailing run of digits and "-" is the number part, "main-sub". Numbers
// take digits only: "12-3-4" gives main 12, sub 3.
TRoadSearchText ParseRoadSearchText(const QString& Text);
// The province table of a Sido value (경상남도 -> 경남, 세종특별자치시 -> 세종).
QString ProvinceTable(const QString& Sido);

// One record of a province table, by column name.
using TRoadRecord = std::map<QString, QString>;
// The picker's eight values of a record (No, zip, road 1, road 2, road, parcel 1, parcel 2, parcel).
std::array<QString, 8> PickerRow(const TRoadRecord& Record, int RowIndex);

// The hint under the address box.
QString RoadHint(bool ParcelSearch);

class TRoadDatabase {
public:
  // The database file of the program data folder.
  static QString DefaultPath();
  explicit TRoadDatabase(const QString& Path = DefaultPath());
  ~TRoadDatabase();
  TRoadDatabase(const TRoadDatabase&) = delete;
  TRoadDatabase& operator=(const TRoadDatabase&) = delete;
  bool Exists() const;
  // The picker rows of a search, in the database's order (province, district, ...). Raises
  // Exception with the database's message when it cannot be opened or read.
  std::vector<std::array<QString, 8>> Search(const QString& Text, bool ParcelSearch);
  // The provinces (Sido values) that hold a match for the name.
  QStringList Provinces(const QString& Name, bool ParcelSearch);

private:
  QString FPath;
  QString FConnection;
  void Open();
};
