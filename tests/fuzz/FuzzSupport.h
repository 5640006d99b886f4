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
