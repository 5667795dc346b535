/*
 * Gives tests an engine with a file system over their data folder, a world of their own and a
 * handler that counts world-loaded events. The handler is registered before the world is created,
 * so events sent from then on are counted. Teardown runs in reverse: the world goes first, while
 * handler, file system and engine are still in place.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"

namespace GAME {

// A world over an engine (never started) whose file system reads the test's
// "data" folder, counting the world-loaded events.
class WorldFilesTest : public EngineFixture
{
protected:
    static constexpr unsigned kWorldLoadedEvent = 4;

    struct EventCounter : EventHandlerInterface
    {
        int count = 0;
        void HandleEvent(const GameEvent*) override { ++count; }
        const char* GetHandlerTypeName() const override { return "EventCounter"; }
    };

    void SetUp() override
    {
        // A fatal assertion only leaves the function it is in, so this wrapper stops setup here
        // too.
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
        engine->SetFileSystem(&fileSystem);
        EventManager::Get()->Register(kWorldLoadedEvent, &loadedEvents);
        world = std::make_unique<World>();
    }
    void TearDown() override
    {
        world.reset();
        EventManager::Get()->UnRegister(kWorldLoadedEvent, &loadedEvents);
        InstanceGroupManager::Destroy();
        EngineFixture::TearDown();
    }

    void WriteData(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        folder.WriteFile("data/" + name, bytes);
    }

    EventCounter loadedEvents;
    std::unique_ptr<World> world;
};

} // namespace GAME
