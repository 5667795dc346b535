#include <gtest/gtest.h>

#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameLibrary.h"

namespace GAME {

TEST(GameLibraryTest, ObjectsComeAndGoWithTheLibraryEntryPoints)
{
    ASSERT_EQ(gGameEngine, nullptr);
    InitializeObjects();
    GameEngine* first = gGameEngine;
    ASSERT_NE(first, nullptr);
    // A second call keeps the rules object the program already handed out.
    InitializeObjects();
    EXPECT_EQ(gGameEngine, first);
    ShutdownObjects();
    EXPECT_EQ(gGameEngine, nullptr);
    // Shutting down twice is harmless, and the library can start again.
    ShutdownObjects();
    InitializeObjects();
    EXPECT_NE(gGameEngine, nullptr);
    ShutdownObjects();
}

} // namespace GAME
