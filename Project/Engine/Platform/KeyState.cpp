#include "Engine/Platform/KeyState.h"

namespace GAME {

int GetKeyState(int /*virtualKey*/)
{
    return 0;
}

} // namespace GAME
