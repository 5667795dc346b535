#pragma once

// The running program on the demo data, with what the satyr tests share: the frames they
// step on a test clock, the satyr, and the entities of a record lying in the world.
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Monster.h"
#include "Support/ProgramFixture.h"
#include "Support/WorldByRecord.h"

namespace GAME {

class DemoSatyrFixture : public ProgramFixture
{
protected:
    void StartOnTestClock() { ASSERT_NE(EnterWorld(&clock), nullptr); }

    // Frames of 100 ms each.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
    }

    // The satyr by its record: the world holds other monsters too.
    static Monster* FindSatyr()
    {
        for (Entity* entity : EntitiesOf("Records/Demo/Creatures/Satyr.dbr"))
            if (auto* monster = DynamicCast<Monster>(entity); monster != nullptr)
                return monster;
        return nullptr;
    }

    // The entities of that record in the world (record names compared without case or
    // slash direction).
    static std::vector<Entity*> EntitiesOf(const std::string& record) { return EntitiesOfRecord(record); }

    FakeClock clock;
};

} // namespace GAME
