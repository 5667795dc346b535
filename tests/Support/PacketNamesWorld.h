#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Engine/Math/IntVec3.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Support/WorldBuilder.h"
#include "Writers/ArzWriter.h"

namespace GAME {

// What packets read their names and places against: record names travel as indices of the
// record database's string table, positions by region index. A database of our own naming the
// given records (each of class "Item"), installed as the object manager's, and a current world
// of two loaded regions, "here" at the origin and "there" 1000 units east.
class PacketNamesWorld : public ::testing::Test
{
protected:
    class DatabaseHooks : public ObjectManagerHooks
    {
    public:
        DatabaseArchive* GetDatabaseArchive() override { return &archive; }
        DatabaseArchive archive;
    };

    // Called from SetUp (under ASSERT_NO_FATAL_FAILURE).
    void InstallNamesAndWorld(std::initializer_list<const char*> recordPaths)
    {
        ArzWriter writer;
        for (const char* path : recordPaths)
            writer.AddRecord(path, ArzRecord(writer).Strings("Class", {"Item"}));
        const std::vector<uint8_t> database = writer.Build();
        ASSERT_TRUE(hooks.archive.Load(database.data(), static_cast<uint32_t>(database.size()), false));
        previousHooks = &ObjectManager::Get()->GetHooks();
        ObjectManager::Get()->SetHooks(&hooks);
        previousWorld = World::GetCurrent();
        World::SetCurrent(&world);
        build.Loaded("here", IntVec3(0, 0, 0));
        region = build.Loaded("there", IntVec3(1000, 0, 0));
    }
    void TearDown() override
    {
        world.Unload();
        World::SetCurrent(previousWorld);
        if (previousHooks != nullptr)
            ObjectManager::Get()->SetHooks(previousHooks);
    }

    uint32_t NameIndex(const std::string& name) const { return static_cast<uint32_t>(hooks.archive.GetStringId(name)); }

    DatabaseHooks hooks;
    ObjectManagerHooks* previousHooks = nullptr;
    World* previousWorld = nullptr;
    World world;
    WorldBuilder build{world};
    // "there": where the packets' positions lie.
    Region* region = nullptr;
};

} // namespace GAME
