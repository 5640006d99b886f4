/*
 * Lends a metafile's size to a recording device and returns the recorded bytes on destruction.
 */
#include "platform/EmfCanvas.h"

#include "platform/Pictures.h"

TMetafileCanvas::TMetafileCanvas(TMetafile& Metafile)
    : TEmfDeviceHolder(Metafile.Width(), Metafile.Height()), TCanvas(&FEmfDevice), FMetafile(Metafile) {}

TMetafileCanvas::~TMetafileCanvas() {
  ReleaseHandle();
  FMetafile.LoadFromBytes(FEmfDevice.Bytes());
}
