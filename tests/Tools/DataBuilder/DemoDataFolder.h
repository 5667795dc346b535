#pragma once

#include <string>

namespace GAME {

// The demo data set the build made, which these tests read back.
inline const std::string kDemoData = DEMO_DATA_DIR;

} // namespace GAME
