#pragma once
// The main window as the design surface's mouse and keyboard handling reaches it: tool buttons by
// their object names, commands by their action names, the drag flags of the window.
#include "surface/SurfaceLink.h"

#include <memory>

class TMainForm;

std::unique_ptr<TSurfaceMainLink> MakeMainSurfaceLink(TMainForm& Form);
