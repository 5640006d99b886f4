#pragma once
// A text that most objects leave empty (inner text, serial header and tail, kind identifier,
// index name): one pointer while empty instead of a whole string, the text's own block once set.
// It reads as a QString wherever one is asked for.
#include <QString>
#include <memory>

class TRareString {
public:
  TRareString() = default;
  explicit TRareString(const QString& Value) { Assign(Value); }
  TRareString(const TRareString& Other) { Assign(Other.str()); }
  TRareString& operator=(const TRareString& Other) {
    if (this != &Other) Assign(Other.str());
    return *this;
  }
  TRareString& operator=(const QString& Value) {
    Assign(Value);
    return *this;
  }

  const QString& str() const { return FText ? *FText : Empty(); }
  operator const QString&() const { return str(); }
  bool isEmpty() const { return !FText; }
  qsizetype size() const { return str().size(); }
  void clear() { FText.reset(); }
  template <class S> bool contains(const S& Part, Qt::CaseSensitivity Cs = Qt::CaseSensitive) const {
    return str().contains(Part, Cs);
  }

  friend bool operator==(const TRareString& A, const TRareString& B) { return A.str() == B.str(); }
  friend bool operator==(const TRareString& A, const QString& B) { return A.str() == B; }
  friend bool operator==(const QString& A, const TRareString& B) { return A == B.str(); }
  friend bool operator==(const TRareString& A, const char* B) { return A.str() == QString::fromUtf8(B); }
  friend bool operator!=(const TRareString& A, const TRareString& B) { return !(A == B); }
  friend bool operator!=(const TRareString& A, const QString& B) { return !(A == B); }
  friend bool operator!=(const QString& A, const TRareString& B) { return !(A == B); }

private:
  static const QString& Empty() {
    static const QString empty;
    return empty;
  }
  void Assign(const QString& Value) {
    if (Value.isEmpty())
      FText.reset();
    else if (FText)
      *FText = Value;
    else
      FText = std::make_unique<QString>(Value);
  }

  std::unique_ptr<QString> FText;
};
