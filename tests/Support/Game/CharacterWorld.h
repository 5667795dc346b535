#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/World/World.h"
#include "Game/Rules/GameEngine.h"
#include "Support/FakeClock.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {

class Character;
class Region;

// Records the creature events in the order they are sent: spawn (9), first
// update (10), death (11) and the controller's kill (12).
class CreatureEventLog : public EventHandlerInterface
{
public:
    static constexpr uint32_t kIds[] = {9, 10, 11, 12};

    CreatureEventLog();
    ~CreatureEventLog() override;

    void HandleEvent(const GameEvent* event) override;
    const char* GetHandlerTypeName() const override { return "CreatureEventLog"; }

    struct Entry
    {
        uint32_t id;
        uint32_t objectId;
        std::string name;
        uint32_t attackerId;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
};

// Characters made from records in one loaded region of a world of their own,
// on game time from a clock the test drives. Records are written with
// `records` and mounted by Mount (or by the first MakeCharacter); a game
// engine is only made when asked for.
class CharacterWorldTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Mounts the records written so far (again whenever asked).
    void Mount();
    // A game engine over the mounted records, published as gGameEngine.
    GameEngine& MakeGameEngine();
    // A character from the record, placed at the position when asked.
    Character* MakeCharacter(const std::string& recordPath);
    Character* PlaceCharacter(const std::string& recordPath, const Vec3& position);
    // Advances game time and runs every character's frame.
    void Frame(int ms);

    FakeClock clock;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    GameRecordWriter records;
    std::unique_ptr<GameEngine> rules;
    std::vector<uint32_t> characters;
    bool mounted = false;
};

} // namespace GAME
