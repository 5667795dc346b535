#pragma once

#include "Plugins/RenderNull/NullDeviceControl.h"

namespace GAME {

// The control of the headless device module beside the engine library. The
// module is opened once for the process and stays loaded, so the control
// outlives RenderDevice::UnloadLibraries. Fails the test (returns null) when
// the module is missing. Turns the module's call recording on.
NullDeviceControl* GetNullDevice();

} // namespace GAME
