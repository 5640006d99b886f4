#pragma once
// A canvas that records what is drawn on it into an enhanced metafile, as the screen would show
// it: 96 pixels per inch.
#include "platform/Canvas.h"
#include "platform/Emf.h"

class TMetafile;

namespace detail {
// Holds the recording device, so that it exists before the canvas that paints on it.
struct TEmfDeviceHolder {
  explicit TEmfDeviceHolder(int Width, int Height) : FEmfDevice(Width, Height, 96) {}
  TEmfPaintDevice FEmfDevice;
};
} // namespace detail

class TMetafileCanvas : private detail::TEmfDeviceHolder, public TCanvas {
public:
  // Records a picture of the metafile's size (SetSize); the metafile receives it when the canvas
  // is freed.
  explicit TMetafileCanvas(TMetafile& Metafile);
  ~TMetafileCanvas() override;

private:
  TMetafile& FMetafile;
};
