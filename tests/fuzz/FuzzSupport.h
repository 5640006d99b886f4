#pragma once
// What every fuzz target shares: a headless application, the program folder beside the binary,
// and the input as bytes.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Starts the offscreen application once; call from LLVMFuzzerInitialize.
void FuzzInit(int* argc, char*** argv);

inline QByteArray FuzzBytes(const uint8_t* Data, size_t Size) {
  return QByteArray(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
}

// Marks the input just given as refused before the code under test saw it: a framing the target
// could not make, or the reader's first gate ("not a zip"). Replaying a committed corpus fails on
// such an input, since a seed that never reaches the reader only costs fuzzing time.
void FuzzRefused();
// True when the input just run was marked refused; clears the mark.
bool FuzzTakeRefused();
