// The tunic a hero chooses on the demo data set: each of the new-character window's five
// colours names its own texture, the hero wears the chosen one, and keeps it over a save and
// the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

using DemoTunicTest = ProgramFixture;

TEST_F(DemoTunicTest, TheChosenTunicIsWornAndKept)
{
    Player* hero = EnterWorld();
    ASSERT_NE(hero, nullptr);
    // White (the demo's deep blue), Tan, Light Blue, Grey, Rose.
    const std::vector<std::string> tunics = {"Meshes/Demo/Hero.tex", "Meshes/Demo/HeroTan.tex",
                                             "Meshes/Demo/HeroLightBlue.tex", "Meshes/Demo/HeroGrey.tex",
                                             "Meshes/Demo/HeroRose.tex"};
    ASSERT_EQ(hero->GetPlayerTextures(), tunics);
    for (unsigned index = 0; index < tunics.size(); ++index) {
        SCOPED_TRACE(index);
        hero->PickNewTexture(index);
        EXPECT_EQ(hero->GetPlayerTexture(), tunics[index]);
    }
    hero->PickNewTexture(4);
    ASSERT_TRUE(game->SaveGame());
    StopGame();

    hero = EnterWorld();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetPlayerTexture(), "Meshes/Demo/HeroRose.tex") << "the rose tunic is kept";
}

} // namespace
} // namespace GAME
