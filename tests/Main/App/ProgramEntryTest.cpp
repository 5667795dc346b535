/*
 * Calls the program's entry with only a program name and expects status 0.
 */
#include <gtest/gtest.h>

#include "Main/App/ProgramEntry.h"

namespace GAME {

TEST(ProgramEntryTest, EntryIsLinkedIntoTheTests)
{
    char name[] = "Main";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(RunProgram(1, argv), 0);
}

} // namespace GAME
