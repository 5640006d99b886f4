#pragma once
// Synchronous HTTP downloads of a list of files into local folders, reported through events.
// Used at start-up for the update information and later for the address database, so a failed or
// stopped download must never leave a half-written file where a good one stood.
#include "platform/Exceptions.h"
#include "platform/Types.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDownLoadItems;
class TWinHTTPDownload;

class TDownLoadItem : public TObject {
public:
  explicit TDownLoadItem(TDownLoadItems* ACollection = nullptr) : FCollection(ACollection) {}

  // Free for the caller; the component never reads it.
  void* Data = nullptr;
  // The response's Content-Type, set during the transfer.
  QString ContentType;
  // The response's Content-Length; an OnItemGetHeader handler may change it.
  int32_t FileSize = 0;
  // Local file name, taken from the URL.
  QString FileName;

  const QString& GetURL() const { return FURL; }
  // A text without "://" gets "http://" in front; FileName becomes the text after the last '/'.
  void SetURL(const QString& Value);
  const QString& GetLocalDir() const { return FLocalDir; }
  // Keeps the folder with a trailing separator so that FullFileName is a plain concatenation.
  void SetLocalDir(const QString& Value);
  QString FullFileName() const { return FLocalDir + FileName; }

  // Copies URL, LocalDir, FileSize and FileName from another item; any other source is refused.
  void Assign(const TObject* Source);

  TDownLoadItems* Collection() const { return FCollection; }
  int Index() const;

private:
  friend class TDownLoadItems;
  TDownLoadItems* FCollection;
  QString FURL;
  QString FLocalDir;
};

class TDownLoadItems : public TObject {
public:
  // The owner is accepted for the callers' sake and not kept.
  explicit TDownLoadItems(TObject* AOwner = nullptr);
  ~TDownLoadItems() override;
  TDownLoadItems(const TDownLoadItems&) = delete;
  TDownLoadItems& operator=(const TDownLoadItems&) = delete;

  TDownLoadItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TDownLoadItem* GetItem(int Index) const;
  TDownLoadItem* operator[](int Index) const { return GetItem(Index); }
  void Delete(int Index);
  void Clear();
  int IndexOf(const TDownLoadItem* Item) const;
  void Update(TDownLoadItem*) {}

private:
  std::vector<std::unique_ptr<TDownLoadItem>> FItems;
};

using TOnDownloadBegin = std::function<void(TObject* Sender)>;
using TOnDownloadEnd = std::function<void(TObject* Sender)>;
using TOnDownloadStop = std::function<void(TObject* Sender)>;
using TOnItemDownloadBegin = std::function<void(TObject* Sender, TDownLoadItem* AItem)>;
using TOnItemDownloadEnd = std::function<void(TObject* Sender, TDownLoadItem* AItem)>;
using TOnItemGetHeader = std::function<void(TObject* Sender, TDownLoadItem* AItem)>;
using TOnItemDownloadProgress =
    std::function<void(TObject* Sender, TDownLoadItem* AItem, int32_t CurrentBytes, int32_t TotalBytes)>;

class TWinHTTPDownload : public TObject {
public:
  explicit TWinHTTPDownload(TObject* AOwner = nullptr);
  ~TWinHTTPDownload() override;
  TWinHTTPDownload(const TWinHTTPDownload&) = delete;
  TWinHTTPDownload& operator=(const TWinHTTPDownload&) = delete;

  // Transfers every item in order on the calling thread; returns when all were tried or a stop
  // was honoured. Network failures end in ErrorMsg; a local file that cannot be created or
  // written raises after the item's end event.
  void DownLoad();
  // Honoured before the next block of the running item; has no effect while no run is busy.
  void Stop() { FStop = true; }

  const QString& Version() const { return FVersion; }
  // Text of the last failure of the latest run; empty when the run had none.
  const QString& ErrorMsg() const { return FErrorMsg; }
  TDownLoadItems& DownLoadItems() { return *FDownLoadItems; }

  QString Agent = QStringLiteral("TWinHTTPDownload");
  // Seconds to wait for the server to accept the connection.
  int ConnectTimeout = 10;
  // Seconds without a single byte arriving before the item is given up.
  int StallTimeout = 20;
  // Seconds an item may take as a whole; 0 sets no limit (a large file on a slow line is not a
  // dead one). A caller that must not wait long, such as the start-up check, sets it.
  int TotalTimeout = 0;

  TOnDownloadBegin OnDownloadBegin;
  TOnDownloadEnd OnDownloadEnd;
  TOnItemDownloadBegin OnItemDownloadBegin;
  TOnItemDownloadProgress OnItemDownloadProgress;
  TOnItemDownloadEnd OnItemDownloadEnd;
  TOnItemGetHeader OnItemGetHeader;
  TOnDownloadStop OnDownloadStop;

  // Body bytes go to the file in blocks of this size, one progress event per block.
  static constexpr int BlockSize = 255;

private:
  struct TTransfer;
  friend struct TTransfer;
  void TransferItem(void* Curl, TDownLoadItem* Item);

  QString FVersion = QStringLiteral("v1.0");
  bool FStop = false;
  QString FErrorMsg;
  std::unique_ptr<TDownLoadItems> FDownLoadItems;
};
