#pragma once
// The workbooks made by other programs (tests/data/sheet/make_fixtures.py), read as bytes.
#include "TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

inline QByteArray SheetFixture(const char* Name) {
  QFile f(TestDataPath(QStringLiteral("sheet/") + QLatin1String(Name)));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name;
  return f.readAll();
}
