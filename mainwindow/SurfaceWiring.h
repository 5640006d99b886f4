#pragma once
// The main window as the design surface reaches it: each typed call of the surface's link answered
// from the window's tool buttons, commands and drag flags, which only this side knows by name.
#include "surface/SurfaceLink.h"

#include <memory>

class TMainForm;

std::unique_ptr<TSurfaceMainLink> MakeMainSurfaceLink(TMainForm& Form);
