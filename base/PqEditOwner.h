#pragma once
// What the date and number settings of a typed edit ask of the edit they belong to. The edit
// (base/PqEdit.h) sits above its settings, so they see it only through this face; the defaults
// describe settings that belong to no edit.
#include "platform/Types.h"

#include <QString>

enum TPqEditDataType : Byte { pedtString, pedtDate, pedtNumber };

class TPqEditOwner {
public:
  virtual ~TPqEditOwner() = default;

  // The kind of value the edit takes.
  virtual TPqEditDataType TypedEditDataType() const { return pedtString; }
  // The edit may be left empty.
  virtual bool TypedEditAllowsNull() const { return false; }
  // The text the edit shows, and a new one for it.
  virtual QString TypedEditText() const { return QString(); }
  virtual void ShowTypedEditText(const QString& /*Value*/) {}

protected:
  TPqEditOwner() = default;
  TPqEditOwner(const TPqEditOwner&) = default;
  TPqEditOwner& operator=(const TPqEditOwner&) = default;
};
