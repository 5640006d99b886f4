#pragma once
// Byte streams and string lists in the shape the rest of the program expects of them.
#include "platform/Exceptions.h"
#include "platform/Types.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream : public TObject {
public:
  // Reads at most Count bytes; returns how many were read.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  // Writes at most Count bytes; returns how many were written.
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual void SetSize(int64_t NewSize) = 0;

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t GetSize();
  // What is left between the position and the end; readers check counts against it.
  int64_t Remaining() { return GetSize() - GetPosition(); }

  // Reads exactly Count bytes or raises EReadError.
  void ReadBuffer(void* Buffer, int64_t Count);
  // Writes exactly Count bytes or raises EWriteError.
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source at its position (Count 0: all of Source from its start).
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(const QByteArray& Data) : FData(Data) {}
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  int64_t GetSize() override { return FData.size(); }

  void Clear();
  char* Memory() { return FData.data(); }
  const char* Memory() const { return FData.constData(); }
  // The whole content; cheap because QByteArray shares its data until one side changes.
  const QByteArray& Bytes() const { return FData; }
  void SetBytes(const QByteArray& Data);
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);
  // Only a regular file of at most MaxBytes is read (EFileRefused names it otherwise).
  void LoadFromFile(const QString& FileName, int64_t MaxBytes = MaxMemoryFileBytes);
  void SaveToFile(const QString& FileName);
  // What a file read whole into memory may take when its reader names no budget of its own.
  static constexpr int64_t MaxMemoryFileBytes = 512LL * 1024 * 1024;

private:
  QByteArray FData;
  int64_t FPosition = 0;
};

// Open modes as the program names them; the sharing flags have no meaning here and are accepted.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareDenyNone = 0x0040,
  fmShareDenyWrite = 0x0020,
  fmShareExclusive = 0x0010,
  fmCreate = 0xFF00,
};

class TFileStream : public TStream {
public:
  TFileStream(const QString& FileName, uint16_t Mode);
  ~TFileStream() override;
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  int64_t GetSize() override;
  const QString& FileName() const { return FFileName; }

private:
  QFile FFile;
  QString FFileName;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of texts, each with an optional object link (not owned unless OwnsObjects is set).
class TStrings : public TObject {
public:
  virtual int Count() const = 0;
  virtual QString Get(int Index) const = 0;
  virtual void Put(int Index, const QString& S) = 0;
  virtual TObject* GetObject(int Index) const = 0;
  virtual void PutObject(int Index, TObject* Obj) = 0;
  virtual int AddObject(const QString& S, TObject* Obj) = 0;
  virtual void Insert(int Index, const QString& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual int IndexOf(const QString& S) const;

  // A const copy, so that `List[i] = S` fails to compile instead of silently writing to a
  // temporary: writes go through Put.
  const QString operator[](int Index) const { return Get(Index); } // NOLINT(readability-const-return-type)
  int Add(const QString& S) { return AddObject(S, nullptr); }
  void Append(const QString& S) { Add(S); }
  void AddStrings(const TStrings& Other);
  void Assign(const TStrings& Other);
  int IndexOfObject(const TObject* Obj) const;
  void BeginUpdate() {}
  void EndUpdate() {}

  // Lines joined by CR LF, as the stored documents keep them; setting accepts CR LF, LF or CR.
  QString GetText() const;
  void SetText(const QString& Text);
  QString GetCommaText() const;
  void SetCommaText(const QString& Text);
  // "Name=Value" lines.
  QString Names(int Index) const;
  QString GetValue(const QString& Name) const;
  void SetValue(const QString& Name, const QString& Value);
  int IndexOfName(const QString& Name) const;
  QString ValueFromIndex(int Index) const;

  QStringList ToQStringList() const;
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName) const;

  bool CaseSensitive = false;
};

class TStringList : public TStrings {
public:
  TStringList() = default;
  TStringList(const TStringList& Other);
  TStringList& operator=(const TStringList& Other);
  ~TStringList() override;

  int Count() const override { return static_cast<int>(FItems.size()); }
  QString Get(int Index) const override;
  void Put(int Index, const QString& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* Obj) override;
  int AddObject(const QString& S, TObject* Obj) override;
  void Insert(int Index, const QString& S) override;
  void InsertObject(int Index, const QString& S, TObject* Obj);
  void Delete(int Index) override;
  void Clear() override;
  int IndexOf(const QString& S) const override;
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);

  // Binary search on a sorted list: true when found; Index is where it is or would be.
  bool Find(const QString& S, int& Index) const;
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& Compare);

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates = dupIgnore;
  bool OwnsObjects = false;

private:
  struct Item {
    QString S;
    TObject* Obj = nullptr;
  };
  void CheckIndex(int Index) const;
  int Compare(const QString& a, const QString& b) const;
  std::vector<Item> FItems;
  bool FSorted = false;
};

// How a text file was stored. Files written by the Windows program are in code page 949 without
// any mark; a file that is neither UTF-8 nor code page 949 is taken byte for byte, so that
// writing it back changes no byte of the lines that were not edited.
enum class TTextEncoding { Utf8, Utf8Bom, Utf16LE, Cp949, Bytes };

// Reads a whole text file: a UTF-8 or UTF-16LE byte-order mark, else UTF-8 when the bytes are
// valid UTF-8, else code page 949.
// Only a regular file of at most MaxTextFileBytes is read; anything else gives an empty text and
// Ok false.
QString ReadTextFile(const QString& FileName, bool* Ok = nullptr);
constexpr int64_t MaxTextFileBytes = 64LL * 1024 * 1024;
QString DecodeText(const QByteArray& Bytes, TTextEncoding* Encoding = nullptr);
// The text in the given encoding; false when a character has no form in it.
bool EncodeText(const QString& Text, TTextEncoding Encoding, QByteArray& Out);
