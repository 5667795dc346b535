/*
 * Passes the arguments to RunProgram and returns its result as the exit code.
 */
#include "Main/App/ProgramEntry.h"

int main(int argc, char** argv)
{
    return GAME::RunProgram(argc, argv);
}
