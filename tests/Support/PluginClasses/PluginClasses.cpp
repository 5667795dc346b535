// Classes of a second shared library hung under the engine's records, as the
// game library hangs its own: the engine must be able to create them by name.
#include "Engine/World/Entity.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/Effects/DecalTypeMgr.h"

namespace GAME {

class PluginCreature : public Entity
{
    GAME_DECLARE_CLASS(PluginCreature)

public:
    PluginCreature() = default;
};

class PluginBoss : public PluginCreature
{
    GAME_DECLARE_CLASS(PluginBoss)

public:
    PluginBoss() = default;
};

// A child ahead of its parent, and under Object directly, as in the game library.
GAME_REGISTER_CLASS(PluginBoss, PluginCreature)
GAME_REGISTER_CLASS(PluginCreature, Entity)

class PluginRecord : public Object
{
    GAME_DECLARE_CLASS(PluginRecord)
};
GAME_REGISTER_CLASS(PluginRecord, Object)

// The test names these records to check the created objects' classes; calling
// it also keeps the library linked into the test program.
const RTTI_ClassInfo& GetPluginClassRecord(int which)
{
    switch (which)
    {
    case 0:
        return PluginCreature::GetStaticClassInfo();
    case 1:
        return PluginBoss::GetStaticClassInfo();
    default:
        return PluginRecord::GetStaticClassInfo();
    }
}

// An engine singleton as this library reaches it: the same instance as the
// engine's and the program's.
DecalTypeMgr* GetPluginViewOfDecalTypeMgr(bool create)
{
    if (!create && !DecalTypeMgr::HasInstantiated())
        return nullptr;
    return DecalTypeMgr::Get();
}

} // namespace GAME
