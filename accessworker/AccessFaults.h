#pragma once
// What the Access worker (tagweller-access) and the label program that starts it agree on: the
// faults it reports, by the word that names each on its output.
#include <QLatin1String>
#include <QString>
#include <cstdint>

enum class TAccessFault {
  None,
  NotAccess, // not a Jet or ACE database at all
  Encrypted, // an Access 2007 or later database locked with a password
  Damaged,   // a database mdbtools cannot read through
  Changed,   // the source changed while it was copied, or no room for its private copy
  Open,      // the source cannot be opened (Detail: the system's reason)
  Target,    // the SQLite file cannot be written (Detail: one of the words below)
};

// Why the SQLite file cannot be written: the disk is full, or the folder or disk takes no writing.
inline constexpr const char* AccessTargetFull = "full";
inline constexpr const char* AccessTargetUnwritable = "unwritable";

// Jet itself stops at 2 GB; a larger file is not one of its databases.
inline constexpr int64_t MaxAccessBytes = int64_t(2) << 30;

struct TAccessFaultName {
  TAccessFault Fault;
  const char* Name;
};
inline constexpr TAccessFaultName AccessFaultNames[] = {
    {TAccessFault::NotAccess, "not-access"},
    {TAccessFault::Encrypted, "encrypted"},
    {TAccessFault::Damaged, "damaged"},
    {TAccessFault::Changed, "changed"},
    {TAccessFault::Open, "open"},
    {TAccessFault::Target, "target"},
};

inline const char* AccessFaultName(TAccessFault Fault) {
  for (const TAccessFaultName& n : AccessFaultNames)
    if (n.Fault == Fault) return n.Name;
  return "damaged";
}

// A word the program does not know stands for a database that could not be read.
inline TAccessFault AccessFaultNamed(const QString& Name) {
  for (const TAccessFaultName& n : AccessFaultNames)
    if (Name == QLatin1String(n.Name)) return n.Fault;
  return TAccessFault::Damaged;
}
