#pragma once
// The active sheet's tick list seen as the string list the document model reads and refills:
// decimal texts of 0-based indexes. Writes go straight into the sheet's list, so the ticks never
// exist twice. A text that is not an index, or an index already listed, is not added.
#include "platform/Classes.h"
#include "sheet/Workbook.h"
#include <functional>

class TTickStrings : public TStrings {
public:
  explicit TTickStrings(std::function<TTickList*()> List) : FList(std::move(List)) {}
  int Count() const override;
  QString Get(int Index) const override;
  void Put(int Index, const QString& S) override;
  TObject* GetObject(int) const override { return nullptr; }
  void PutObject(int, TObject*) override {}
  int AddObject(const QString& S, TObject* Obj) override;
  void Insert(int Index, const QString& S) override;
  void Delete(int Index) override;
  void Clear() override;
  int IndexOf(const QString& S) const override;

private:
  std::function<TTickList*()> FList;
  static bool ParseIndex(const QString& S, int& N);
};
