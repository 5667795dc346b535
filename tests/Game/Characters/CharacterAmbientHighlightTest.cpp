/*
 * Checks how much ambient highlight a character gets from the sky colour, with one character in a
 * region above ground and one in an underground region. The fixture brings up the engine, mounts a
 * creature record and loads both regions before a character can be placed. The test then writes
 * the same sky colour into both ambience slots, so a difference between the two characters comes
 * from where they stand.
 */
#include <gtest/gtest.h>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Support/AmbianceManagerTestPeer.h"
#include "Support/EntityTestPeer.h"
#include "Support/EngineFixture.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// Characters above and under ground, lit by the engine's ambience.
class CharacterAmbientHighlightTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        records.Record("Records/Creatures/Wolf.dbr", {{"Class", std::string("Character")}});
        ASSERT_TRUE(records.Mount());
        above = build.Loaded("above", IntVec3(0, 0, 0));
        under = build.Loaded("under", IntVec3(0, 0, 500));
        ASSERT_TRUE(above && under);
        under->GetLevel(false)->NewGrid(4, 2, 4);
        ASSERT_TRUE(under->IsUnderground());
    }

    void TearDown() override
    {
        // The world and the objects go first, while the engine they were made under is still up.
        world.Unload();
        DestroyAllObjects();
        InitializedEngineFixture::TearDown();
    }

    // Null stands for a failed creation as well as for an entity the world did not accept, so
    // callers need only one check.
    Character* Place(Region* where)
    {
        auto* character = ObjectManager::Get()->CreateObjectFromFile<Character>("Records/Creatures/Wolf.dbr");
        if (character != nullptr && !world.AddEntity(character, WorldCoords(where, Coords::Identity()), true))
            return nullptr;
        return character;
    }

    GameRecordWriter records;
    World world;
    // Constructed from world, so it has to stay declared after it.
    WorldBuilder build{world};
    Region* above = nullptr;
    Region* under = nullptr;
};

TEST_F(CharacterAmbientHighlightTest, OnlyDarkUndergroundSkiesBrightenTheCharacter)
{
    Character* outside = Place(above);
    Character* inside = Place(under);
    ASSERT_TRUE(outside && inside);
    AmbianceManager& ambiance = *engine->GetAmbianceManager();
    ambiance.EnableEnvironmentEffects(false);
    // The expected values follow 0.4 - 0.333 * (red + green + blue), held at zero: 0.1 + 0.2 + 0.3
    // gives 0.2002, while three times 0.5 would give -0.0995 and so gives 0.
    const struct
    {
        Color sky;
        float highlight;
    } cases[] = {
        {Color(0.0f, 0.0f, 0.0f, 1.0f), 0.4f},
        {Color(0.1f, 0.2f, 0.3f, 1.0f), 0.4f - 0.6f * 0.333f},
        {Color(0.5f, 0.5f, 0.5f, 1.0f), 0.0f},
    };
    for (const auto& c : cases) {
        AmbianceManagerTestPeer::SetSkyColor(ambiance, AmbianceManager::Underground, c.sky);
        AmbianceManagerTestPeer::SetSkyColor(ambiance, AmbianceManager::AboveGround, c.sky);
        EXPECT_FLOAT_EQ(inside->GetAmbientHighlight(), c.highlight) << c.sky.red;
        EXPECT_EQ(outside->GetAmbientHighlight(), 0.0f) << c.sky.red;
    }
}

} // namespace
} // namespace GAME
