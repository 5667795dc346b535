// Level files: whatever the bytes, a load either fails or gives a level whose
// saved form loads again with the same entities; state blocks restore without
// harm; unloading leaves nothing behind.
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Levels/Level.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/World/Entity.h"
#include "Engine/World/UniqueIdMap.h"
#include "FuzzSupport.h"
#include "Writers/ArzWriter.h"

using namespace GAME;

namespace GAME {

// An entity with a unit box, as placed entities have; a point box would be
// pushed to the bottom of the tree and only slow the search down.
class FuzzBox : public Entity
{
    GAME_DECLARE_CLASS(FuzzBox)

public:
    void UpdateBoundingBox() override
    {
        SetRegionBoundingBox(ABBox(GetCoords().GetRegionCoords().origin, Vec3(1.0f, 1.0f, 1.0f)), false);
    }
};

GAME_REGISTER_CLASS(FuzzBox, Entity)

} // namespace GAME

namespace {

ObjectManager& Objects()
{
    return *Singleton<ObjectManager>::Get();
}

// Records that make boxed entities, so that listed entities are created.
void Prepare()
{
    static EntityObjectHooks hooks;
    static DatabaseArchive archive;
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    Objects().SetHooks(&hooks);
    ArzWriter writer;
    writer.AddRecord("records\\a.dbr", ArzRecord(writer).Strings("Class", {"FuzzBox"}));
    writer.AddRecord("records\\b.dbr", ArzRecord(writer).Strings("Class", {"FuzzBox"}));
    const std::vector<uint8_t> bytes = writer.Build();
    archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    Objects().GetTableDepot().SetDatabaseArchive(&archive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    {
        Level level;
        if (level.Load(data, static_cast<uint32_t>(size), false)) {
            const std::vector<uint8_t> saved = level.SaveToMemory(true);
            Level copy;
            FUZZ_CHECK(copy.Load(saved.data(), static_cast<uint32_t>(saved.size()), false));
            FUZZ_CHECK(copy.GetEntityCount() == level.GetEntityCount());
            BinaryWriter state(256u);
            FUZZ_CHECK(level.SaveState(&state));
            copy.RestoreState(state.GetBuffer(), state.GetSize());
            copy.RestoreState(data, static_cast<uint32_t>(size));
            copy.PostLoad(true);
            copy.PostLoad(false);
            FUZZ_CHECK(copy.Unload(false));
            FUZZ_CHECK(copy.GetSpace() == nullptr);
        }
        level.Unload(false);
    }
    Objects().DestroyPendingObjects(ObjectManager::kNoLimit);
    return 0;
}
