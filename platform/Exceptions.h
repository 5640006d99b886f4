/*
 * Keeps an error text in two forms, so that code knowing Qt reads it as a QString while a handler
 * for std::exception gets UTF-8 bytes. The derived classes add no state of their own; their place
 * in the tree lets one handler for EStreamError take read, write, open and create failures
 * together.
 */
#pragma once
// The exception classes the program raises; each carries the text shown to the user.
#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
  explicit Exception(const QString& msg) : FMessage(msg), FUtf8(msg.toUtf8()) {}
  const QString& Message() const { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  // Kept as a member because what() hands out a pointer into it, good only while the exception
  // object lives.
  QByteArray FUtf8;
};

#define TW_EXCEPTION(Name, Base)                                                                             \
  class Name : public Base {                                                                                 \
  public:                                                                                                    \
    using Base::Base;                                                                                        \
  };

TW_EXCEPTION(EStreamError, Exception)
TW_EXCEPTION(EReadError, EStreamError)
TW_EXCEPTION(EWriteError, EStreamError)
TW_EXCEPTION(EFOpenError, EStreamError)
TW_EXCEPTION(EFCreateError, EStreamError)
TW_EXCEPTION(EOutOfMemory, Exception)
TW_EXCEPTION(EOutOfResources, Exception)
TW_EXCEPTION(EConvertError, Exception)
TW_EXCEPTION(EInvalidGraphic, Exception)
TW_EXCEPTION(EInvalidOperation, Exception)
TW_EXCEPTION(EListError, Exception)
TW_EXCEPTION(EStringListError, Exception)
TW_EXCEPTION(EAbort, Exception)

// The standard texts of the stream errors.
inline const char* const SReadError = "Stream read error";
inline const char* const SWriteError = "Stream write error";
