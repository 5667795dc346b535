#include "Engine/Diagnostics/OverlayActivity.h"

namespace GAME {

// Out of line, so that the base's type information lives in one library.
OverlayActivity::~OverlayActivity() = default;

} // namespace GAME
