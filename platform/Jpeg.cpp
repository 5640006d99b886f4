#include "platform/Jpeg.h"
#include "platform/Application.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

// libjpeg reports fatal errors through error_exit; we jump back out of the C code so that no C++
// exception ever crosses it.
struct TJpegError {
  jpeg_error_mgr Mgr;
  jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->Message);
  longjmp(err->Jump, 1);
}

// Warnings of slightly damaged files are not shown, but data that ends early is refused: the
// decoder would make up the rest of a picture whose header may promise gigapixels.
void OnJpegMessage(j_common_ptr cinfo, int Level) {
  const int code = cinfo->err->msg_code;
  if (Level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) OnJpegError(cinfo);
}

// The decoder's own buffers (whole-picture coefficients of progressive files) stay below this.
constexpr long MaxDecoderMemory = 256L << 20;

// Every scan of a progressive file goes over the blocks of the whole picture again, and a scan can
// be a few bytes: a small file that repeats one scan thousands of times keeps the decoder busy for
// minutes. Real files have about ten scans; the scans times the blocks they may visit are bounded.
constexpr int MaxScans = 1000;
constexpr uint64_t MaxScanBlocks = 80'000'000;

struct TJpegProgress {
  jpeg_progress_mgr Mgr;
  uint64_t Blocks = 0; // of every component, which a scan visits at most
};

void OnJpegProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  const auto* progress = reinterpret_cast<const TJpegProgress*>(cinfo->progress);
  const int scans = d->input_scan_number;
  if (scans > MaxScans || (scans > 1 && uint64_t(scans) * progress->Blocks > MaxScanBlocks)) {
    auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
    std::snprintf(err->Message, JMSG_LENGTH_MAX, "JPEG image has too many scans");
    longjmp(err->Jump, 1);
  }
}

// Returns false with Message set on failure. Only plain C values live across the jump.
bool DecodeInto(const unsigned char* Data, unsigned long Size, QImage* Out, char* Message) {
  jpeg_decompress_struct cinfo;
  TJpegError err;
  unsigned char* volatile firstRow = nullptr;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = OnJpegError;
  err.Mgr.emit_message = OnJpegMessage;
  err.Message[0] = 0;
  if (setjmp(err.Jump)) {
    std::strncpy(Message, err.Message, JMSG_LENGTH_MAX);
    std::free(firstRow);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = MaxDecoderMemory;
  TJpegProgress progress;
  std::memset(&progress.Mgr, 0, sizeof progress.Mgr);
  progress.Mgr.progress_monitor = OnJpegProgress;
  cinfo.progress = &progress.Mgr;
  jpeg_mem_src(&cinfo, Data, Size);
  jpeg_read_header(&cinfo, TRUE);
  for (int c = 0; c < cinfo.num_components; ++c)
    progress.Blocks += uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  cinfo.dct_method = JDCT_ISLOW;
  // A picture beyond what any label can show is decoded at a half, a quarter or an eighth; the
  // file's bytes stay as they are.
  const uint64_t stored = uint64_t(cinfo.image_width) * cinfo.image_height;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  while (cinfo.scale_denom < 8 &&
         stored / (uint64_t(cinfo.scale_denom) * cinfo.scale_denom) > MaxDecodedPixels)
    cinfo.scale_denom *= 2;
  jpeg_calc_output_dimensions(&cinfo);
  const uint64_t pixels = uint64_t(cinfo.output_width) * cinfo.output_height;
  if (pixels > MaxDecodedPixels) {
    std::snprintf(Message, JMSG_LENGTH_MAX, "JPEG image is too large");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (!TPixelBudget::Fits(pixels)) {
    std::snprintf(Message, JMSG_LENGTH_MAX, "The pictures together are too large");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  // The first row is decoded before the picture is allocated, so that a file whose data ends
  // right after its header is refused without ever holding its promised size.
  firstRow = static_cast<unsigned char*>(std::malloc(size_t(cinfo.output_width) * 4));
  if (!firstRow) {
    std::snprintf(Message, JMSG_LENGTH_MAX, "Out of memory");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  {
    JSAMPROW row = firstRow;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  *Out = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
  if (Out->isNull()) {
    std::snprintf(Message, JMSG_LENGTH_MAX, "Out of memory");
    std::free(firstRow);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  std::memcpy(Out->scanLine(0), firstRow, size_t(cinfo.output_width) * 4);
  std::free(firstRow);
  firstRow = nullptr;
  const bool adobeInverted = cmyk && cinfo.saw_Adobe_marker;
  for (unsigned y = 0; y < cinfo.output_height; ++y) {
    unsigned char* line = Out->scanLine(int(y));
    if (y > 0) {
      JSAMPROW row = line;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    if (cmyk) {
      // CMYK rows have the same four bytes per pixel; turn them into BGRX in place.
      for (unsigned x = 0; x < cinfo.output_width; ++x) {
        unsigned char* p = line + 4 * x;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!adobeInverted) {
          c = 255 - c;
          m = 255 - m;
          y = 255 - y;
          k = 255 - k;
        }
        p[2] = static_cast<unsigned char>(c * k / 255);
        p[1] = static_cast<unsigned char>(m * k / 255);
        p[0] = static_cast<unsigned char>(y * k / 255);
        p[3] = 255;
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool EncodeInto(const QImage* Image, int Quality, bool Best, unsigned char** Out, unsigned long* OutSize,
                char* Message) {
  jpeg_compress_struct cinfo;
  TJpegError err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = OnJpegError;
  err.Mgr.emit_message = OnJpegMessage;
  if (setjmp(err.Jump)) {
    std::strncpy(Message, err.Message, JMSG_LENGTH_MAX);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, Out, OutSize);
  cinfo.image_width = JDIMENSION(Image->width());
  cinfo.image_height = JDIMENSION(Image->height());
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, Quality, TRUE);
  if (Best) {
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.optimize_coding = TRUE;
  } else {
    cinfo.dct_method = JDCT_IFAST;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(Image->constScanLine(int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& Bytes) {
  if (Bytes.isEmpty()) throw EInvalidGraphic(Tr("JPEG 그림이 비어 있습니다", "the JPEG picture is empty"));
  QImage img;
  char msg[JMSG_LENGTH_MAX] = {0};
  if (!DecodeInto(reinterpret_cast<const unsigned char*>(Bytes.constData()),
                  static_cast<unsigned long>(Bytes.size()), &img, msg))
    // The decoder's own words are English and technical; the person reads what it means.
    throw EInvalidGraphic(Tr("JPEG 그림이 손상되었거나 잘려 읽을 수 없습니다",
                             "the JPEG picture is damaged or cut short and cannot be read"));
  TPixelBudget::Take(uint64_t(img.width()) * img.height());
  return img;
}

QByteArray EncodeJpeg(const QImage& Image, int Quality, bool BestQuality) {
  if (Image.isNull()) return {};
  // Transparent parts go onto white, as a picture without alpha shows them.
  QImage rgb(Image.size(), QImage::Format_RGB32);
  rgb.fill(Qt::white);
  {
    QPainter p(&rgb);
    p.drawImage(0, 0, Image);
  }
  unsigned char* out = nullptr;
  unsigned long size = 0;
  char msg[JMSG_LENGTH_MAX] = {0};
  const bool ok = EncodeInto(&rgb, std::clamp(Quality, 1, 100), BestQuality, &out, &size, msg);
  QByteArray result;
  if (ok) result = QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
  std::free(out);
  if (!ok) throw EInvalidGraphic(Tr("JPEG 그림을 만들 수 없습니다", "the JPEG picture cannot be written"));
  return result;
}

QImage TJPEGImage::Decode(const QByteArray& Bytes) const {
  return DecodeJpeg(Bytes);
}

QByteArray TJPEGImage::Encode(const QImage& Image) const {
  return EncodeJpeg(Image, CompressionQuality, Performance == jpBestQuality);
}

void TJPEGImage::Assign(const TGraphic& Source) {
  if (&Source == this) return;
  if (auto* j = dynamic_cast<const TJPEGImage*>(&Source)) {
    FImage = j->FImage;
    FData = j->FData;
    return;
  }
  QImage img = Source.ToImage();
  if (img.isNull()) {
    SetPixels(QImage());
    return;
  }
  QImage opaque(img.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  {
    QPainter p(&opaque);
    p.drawImage(0, 0, img);
  }
  SetPixels(opaque);
}
