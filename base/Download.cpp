#include "base/Download.h"

#include "platform/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <cxxabi.h>
#include <exception>
#include <mutex>
#include <typeinfo>
#include <unistd.h>

namespace {

const QString SNoItems = QStringLiteral("아이템을 찾을 수 없습니다");
const QString SCannotOpenInternet = QStringLiteral("인터넷을 열 수 없습니다");

QString CannotOpenText(const QString& URL) {
  return QStringLiteral("다음을 열 수 없습니다 [%1]").arg(URL);
}
QString ZeroSizeText(const QString& URL) {
  return QStringLiteral("(%1) 파일 크기가 0입니다.").arg(URL);
}
QString IncompleteText(const QString& URL) {
  return QStringLiteral("(%1) 파일을 끝까지 받지 못했습니다.").arg(URL);
}
QString NoFileNameText(const QString& URL) {
  return QStringLiteral("(%1) 파일 이름이 없습니다.").arg(URL);
}
QString BadFileNameText(const QString& URL) {
  return Application.IsEnglish() ? QStringLiteral("(%1) The file name is not a plain file name.").arg(URL)
                                 : QStringLiteral("(%1) 파일 이름이 올바르지 않습니다.").arg(URL);
}
QString TooLargeText(const QString& URL) {
  return Application.IsEnglish() ? QStringLiteral("(%1) The file is too large to download.").arg(URL)
                                 : QStringLiteral("(%1) 파일이 너무 커서 받을 수 없습니다.").arg(URL);
}

// The local name comes from the server's side of the line (the URL of an update list fetched over
// plain http), so it must stay inside its folder: a plain name, no separator of either kind, no
// name made of dots or hidden behind a leading dot, no control characters.
bool IsPlainFileName(const QString& Name) {
  if (Name.isEmpty() || Name.startsWith(u'.')) return false;
  for (QChar c : Name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

QString ClassNameOf(const TObject* Obj) {
  if (!Obj) return QStringLiteral("nil");
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*Obj).name(), nullptr, nullptr, &status);
  QString r = QString::fromUtf8(status == 0 && name ? name : typeid(*Obj).name());
  std::free(name);
  return r;
}

// Header values lose blanks and control characters at both ends.
QByteArray TrimControl(const QByteArray& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
    ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
    --e;
  return s.mid(b, e - b);
}

// The announced length: a whole number above 0, or 0 for anything else. A length beyond 32 bits
// is kept so that it can be told apart from a missing one.
int64_t ParseContentLength(const QByteArray& Text) {
  bool ok = false;
  const qlonglong v = TrimControl(Text).toLongLong(&ok, 10);
  return ok && v > 0 ? v : 0;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlHandle {
  CURL* H = nullptr;
  curl_slist* Headers = nullptr;
  ~TCurlHandle() {
    if (H) curl_easy_cleanup(H);
    if (Headers) curl_slist_free_all(Headers);
  }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Items

void TDownLoadItem::SetURL(const QString& Value) {
  FURL = Value;
  if (!FURL.contains(QStringLiteral("://"))) FURL.prepend(QStringLiteral("http://"));
  FileName = FURL.mid(FURL.lastIndexOf(u'/') + 1);
}

void TDownLoadItem::SetLocalDir(const QString& Value) {
  FLocalDir = Value;
  if (FLocalDir.isEmpty() || FLocalDir.endsWith(u'/') || FLocalDir.endsWith(u'\\')) return;
  // Keep the caller's separator style: the program's own relative names use '\'.
  FLocalDir += FLocalDir.contains(u'\\') && !FLocalDir.contains(u'/') ? u'\\' : u'/';
}

void TDownLoadItem::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TDownLoadItem*>(Source);
  if (!src)
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a TDownLoadItem").arg(ClassNameOf(Source)));
  FURL = src->FURL;
  FLocalDir = src->FLocalDir;
  FileSize = src->FileSize;
  FileName = src->FileName;
}

int TDownLoadItem::Index() const {
  return FCollection ? FCollection->IndexOf(this) : -1;
}

TDownLoadItems::TDownLoadItems(TObject*) {}
TDownLoadItems::~TDownLoadItems() = default;

TDownLoadItem* TDownLoadItems::Add() {
  FItems.push_back(std::make_unique<TDownLoadItem>(this));
  return FItems.back().get();
}

TDownLoadItem* TDownLoadItems::GetItem(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[static_cast<size_t>(Index)].get();
}

void TDownLoadItems::Delete(int Index) {
  GetItem(Index);
  FItems.erase(FItems.begin() + Index);
}

void TDownLoadItems::Clear() {
  FItems.clear();
}

int TDownLoadItems::IndexOf(const TDownLoadItem* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// One item's transfer. libcurl pushes headers and body through callbacks; the events are raised
// from them in the order a pull loop would raise them, and the body is cut into the same blocks.

struct TWinHTTPDownload::TTransfer {
  TWinHTTPDownload& Owner;
  TDownLoadItem& Item;
  QString URL;

  // Headers of the response being read; a redirect or an interim response starts over.
  int Status = 0;
  bool HasLocation = false;
  QByteArray ContentLength, ContentType;
  // The body comes compressed (gzip, deflate); libcurl hands it over decoded, so its length is
  // only known at the end and the announced length counts the compressed bytes.
  bool Encoded = false;
  bool HeadersDone = false;

  QString TargetName, PartName;
  QFile File;
  QByteArray Block;
  int32_t FullBlocks = 0, BlocksDone = 0;
  int64_t Received = 0;

  bool Failed = false;  // ErrorMsg holds why
  bool Stopped = false; // a stop was honoured
  std::exception_ptr Error;
  QElapsedTimer Idle; // since the last byte of header or body

  TTransfer(TWinHTTPDownload& AOwner, TDownLoadItem& AItem)
      : Owner(AOwner), Item(AItem), URL(AItem.GetURL()) {}

  void Fail(const QString& Msg) {
    Owner.FErrorMsg = Msg;
    Failed = true;
  }
  bool Aborted() const { return Failed || Stopped || Error; }

  // Runs a handler or file step; anything it raises is kept and raised again once libcurl has
  // returned, since an exception must not cross libcurl's C frames.
  template <class F> bool Guard(F&& f) {
    try {
      f();
      return true;
    } catch (...) {
      Error = std::current_exception();
      return false;
    }
  }

  bool IsFinalResponse() const {
    if (Status >= 100 && Status < 200) return false;
    return !(Status >= 300 && Status < 400 && HasLocation);
  }

  // The last response's headers are in: decide whether the body is worth taking.
  bool BeginBody() {
    HeadersDone = true;
    if (Status < 200 || Status > 299) {
      Fail(CannotOpenText(URL) + (Status > 0 ? QStringLiteral(" (HTTP %1)").arg(Status) : QString()));
      return false;
    }
    const int64_t length = ParseContentLength(ContentLength);
    if (length > INT32_MAX) {
      Fail(TooLargeText(URL));
      return false;
    }
    Item.FileSize = static_cast<int32_t>(length);
    Item.ContentType = QString::fromLatin1(TrimControl(ContentType));
    if (Item.FileSize <= 0) {
      Fail(ZeroSizeText(URL));
      return false;
    }
    if (Owner.OnItemGetHeader && !Guard([&] { Owner.OnItemGetHeader(&Owner, &Item); })) return false;
    if (Item.FileSize <= 0) {
      Fail(ZeroSizeText(URL));
      return false;
    }
    if (Owner.OnItemDownloadBegin && !Guard([&] { Owner.OnItemDownloadBegin(&Owner, &Item); })) return false;
    FullBlocks = Encoded ? INT32_MAX : Item.FileSize / BlockSize;
    return Guard([&] { OpenPartFile(); });
  }

  void OpenPartFile() {
    const QString dir = ProgramPath(Item.GetLocalDir());
    if (!QFileInfo(dir).isDir()) QDir().mkpath(dir);
    TargetName = JoinPath(dir, Item.FileName);
    PartName = TargetName + QStringLiteral(".part");
    File.setFileName(PartName);
    // Unbuffered, so that a failed write is seen at once and errno still tells why.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
      throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(PartName, File.errorString()));
  }

  void WriteBlock(const char* Data, qsizetype Size) {
    errno = 0;
    if (Size > 0 && File.write(Data, Size) != Size) RaiseWriteError(errno);
  }

  // Qt's own text is "Unknown error" after a failed flush or sync; the system's reason is kept.
  [[noreturn]] void RaiseWriteError(int Errno) {
    throw EWriteError(QStringLiteral("%1: \"%2\". %3")
                          .arg(QString::fromLatin1(SWriteError), PartName,
                               Errno ? SystemErrorText(Errno) : File.errorString()));
  }

  bool Progress() {
    return !Owner.OnItemDownloadProgress || Guard([&] {
      Owner.OnItemDownloadProgress(&Owner, &Item, static_cast<int32_t>(Received),
                                   std::max<int32_t>(Item.FileSize, static_cast<int32_t>(Received)));
    });
  }

  size_t OnHeader(const char* Data, size_t Size) {
    Idle.start();
    if (HeadersDone) return Size; // trailers
    const QByteArray line = TrimControl(QByteArray(Data, static_cast<qsizetype>(Size)));
    if (line.startsWith("HTTP/")) {
      const QList<QByteArray> parts = line.split(' ');
      Status = parts.size() > 1 ? parts[1].toInt() : 0;
      HasLocation = false;
      Encoded = false;
      ContentLength.clear();
      ContentType.clear();
    } else if (line.isEmpty()) {
      if (IsFinalResponse() && !BeginBody()) return 0;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
      const QByteArray name = TrimControl(line.left(colon)).toLower();
      const QByteArray value = line.mid(colon + 1);
      if (name == "content-length")
        ContentLength = value;
      else if (name == "content-type")
        ContentType = value;
      else if (name == "location")
        HasLocation = true;
      else if (name == "content-encoding")
        Encoded = !TrimControl(value).isEmpty() && TrimControl(value).toLower() != "identity";
    }
    return Size;
  }

  size_t OnBody(const char* Data, size_t Size) {
    Idle.start();
    if (!HeadersDone) {
      if (!IsFinalResponse()) return Size; // the body of a redirect that is being followed
      if (!BeginBody()) return 0;
    }
    const char* p = Data;
    qsizetype left = static_cast<qsizetype>(Size);
    while (left > 0) {
      if (Owner.FStop) {
        Stopped = true;
        return 0;
      }
      // More than the length promised would be cut off silently if it were written. A decoded
      // body has no promise but the item's 32-bit size.
      if (Encoded ? Received + Block.size() + left > INT32_MAX
                  : BlocksDone >= FullBlocks && Received + Block.size() + left > Item.FileSize) {
        Fail(IncompleteText(URL));
        return 0;
      }
      const qsizetype take =
          BlocksDone < FullBlocks ? std::min<qsizetype>(left, BlockSize - Block.size()) : left;
      Block.append(p, take);
      p += take;
      left -= take;
      if (BlocksDone < FullBlocks && Block.size() == BlockSize) {
        if (!Guard([&] { WriteBlock(Block.constData(), Block.size()); })) return 0;
        Received += Block.size();
        Block.clear();
        ++BlocksDone;
        if (!Progress()) return 0;
        if (Owner.FStop) {
          Stopped = true;
          return 0;
        }
      }
    }
    return Size;
  }

  // Called when libcurl is done with a complete body: the last short block, then the file is
  // put in place of any earlier one.
  void Finish() {
    if (Owner.FStop) {
      Stopped = true;
      return;
    }
    if (!Guard([&] { WriteBlock(Block.constData(), Block.size()); })) return;
    Received += Block.size();
    Block.clear();
    if (Encoded) Item.FileSize = static_cast<int32_t>(Received);
    if (!Progress()) return;
    Guard([&] {
      errno = 0;
      if (!File.flush() || ::fsync(File.handle()) != 0) RaiseWriteError(errno);
      File.close();
      // rename() replaces the old file in one step, so a reader sees either the old or the new.
      if (::rename(QFile::encodeName(PartName).constData(), QFile::encodeName(TargetName).constData()) != 0)
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(TargetName, SystemErrorText(errno)));
      PartName.clear();
    });
  }

  // Every path ends here: the part file goes away unless it became the target.
  void End() {
    if (File.isOpen()) File.close();
    if (!PartName.isEmpty()) QFile::remove(PartName);
  }

  // Aborts when nothing at all has arrived for StallTimeout seconds.
  static int IdleCallback(void* Self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<TTransfer*>(Self);
    return t->Idle.hasExpired(int64_t(std::max(1, t->Owner.StallTimeout)) * 1000) ? 1 : 0;
  }
  static size_t HeaderCallback(char* Data, size_t Size, size_t Count, void* Self) {
    return static_cast<TTransfer*>(Self)->OnHeader(Data, Size * Count);
  }
  static size_t WriteCallback(char* Data, size_t Size, size_t Count, void* Self) {
    return static_cast<TTransfer*>(Self)->OnBody(Data, Size * Count);
  }
};

// ---------------------------------------------------------------------------------------------
// The component

TWinHTTPDownload::TWinHTTPDownload(TObject*) : FDownLoadItems(std::make_unique<TDownLoadItems>(this)) {}
TWinHTTPDownload::~TWinHTTPDownload() = default;

void TWinHTTPDownload::DownLoad() {
  // A stale message from an earlier run would make a good run look failed, and the reverse.
  FErrorMsg.clear();
  if (OnDownloadBegin) OnDownloadBegin(this);
  if (FDownLoadItems->Count() == 0) {
    FErrorMsg = SNoItems;
    if (OnDownloadEnd) OnDownloadEnd(this);
    return;
  }
  FStop = false;

  InitCurlOnce();
  TCurlHandle curl;
  curl.H = curl_easy_init();
  if (!curl.H) {
    FErrorMsg = SCannotOpenInternet;
    return;
  }
  CURL* h = curl.H;
  const QByteArray agent = Agent.toUtf8();
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // Asks for the plain file, and has libcurl decode a compressed body a server sends anyway,
  // which would otherwise be saved still compressed.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "identity");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::max(1, ConnectTimeout)));
  // No overall limit unless the caller sets one: the address database is large and a slow line is
  // not a dead one. Silence is caught by the progress callback instead.
  if (TotalTimeout > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(TotalTimeout));
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TTransfer::IdleCallback);
  // Always from the server: a cached update file would hide a newer version.
  curl.Headers = curl_slist_append(curl.Headers, "Cache-Control: no-cache");
  curl.Headers = curl_slist_append(curl.Headers, "Pragma: no-cache");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.Headers);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TTransfer::HeaderCallback);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TTransfer::WriteCallback);

  const int count = FDownLoadItems->Count();
  for (int i = 0; i < count && i < FDownLoadItems->Count(); ++i) {
    TransferItem(h, FDownLoadItems->GetItem(i));
    if (FStop) {
      FStop = false;
      if (OnDownloadStop) OnDownloadStop(this);
      break;
    }
  }
  if (OnDownloadEnd) OnDownloadEnd(this);
}

void TWinHTTPDownload::TransferItem(void* Curl, TDownLoadItem* Item) {
  CURL* h = static_cast<CURL*>(Curl);
  TTransfer t(*this, *Item);
  const QString name = Item->FileName;
  if (name.isEmpty()) {
    t.Fail(NoFileNameText(t.URL));
  } else if (!IsPlainFileName(name)) {
    t.Fail(BadFileNameText(t.URL));
  } else {
    const QByteArray url = QUrl(t.URL, QUrl::TolerantMode).toEncoded();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    t.Idle.start();
    const CURLcode rc = curl_easy_perform(h);
    if (t.Aborted()) {
      // the callbacks already said why
    } else if (!t.HeadersDone) {
      // Refused, unreachable, timed out before an answer, or a redirect that led nowhere.
      long status = 0;
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
      t.Fail(CannotOpenText(t.URL) +
             (rc == CURLE_OK && status > 0 ? QStringLiteral(" (HTTP %1)").arg(status) : QString()));
    } else if (rc != CURLE_OK || (!t.Encoded && t.Received + t.Block.size() != Item->FileSize)) {
      t.Fail(IncompleteText(t.URL));
    } else {
      t.Finish();
    }
  }
  t.End();
  if (OnItemDownloadEnd) OnItemDownloadEnd(this, Item);
  if (t.Error) {
    try {
      std::rethrow_exception(t.Error);
    } catch (const Exception& e) {
      FErrorMsg = e.Message();
      throw;
    }
  }
}
