#pragma once

#include <cstdint>

namespace GAME {

// A fresh tag for a connect attempt or a NAT-negotiation cookie: from the system's random
// source, so another host cannot guess it, and never 0 (the tag of no attempt). 0 only when
// the system has no random source at all: no attempt can be tagged then.
int32_t MakeConnectTag();

} // namespace GAME
