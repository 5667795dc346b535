#include "Main/App/ProgramEntry.h"

namespace GAME {

int RunProgram(int /*argc*/, char** /*argv*/)
{
    return 0;
}

} // namespace GAME
