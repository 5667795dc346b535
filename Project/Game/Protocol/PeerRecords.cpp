/*
 * Answers whether a record path names something this machine has, and of which kind. The kind
 * checks go through RecordClassIsA, which loads the record, reads its Class value and asks the
 * class tree under the given base to make such an object; IsKnownRecord stops at the record's
 * existence.
 */
#include "Game/Protocol/PeerRecords.h"

#include <memory>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemArtifact.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillBuff.h"

namespace GAME {

namespace {

// Whether the record's class lies under `base`: the class tree makes one only for a class
// in that subtree.
bool RecordClassIsA(const std::string& path, const RTTI_ClassInfo& base)
{
    if (path.empty())
        return false;
    const LoadTable* record = ObjectManager::Get()->LoadTableFile(path);
    if (record == nullptr)
        return false;
    const std::string className = record->GetValue("Class", "");
    if (className.empty())
        return false;
    // A real object is made just to see whether the class is found, and is deleted again on
    // return, so each check costs a construction.
    std::unique_ptr<Object> probe(base.CreateObject(className));
    return probe != nullptr;
}

} // namespace

bool IsEntityRecord(const std::string& path)
{
    return RecordClassIsA(path, Entity::GetStaticClassInfo());
}

bool IsItemRecord(const std::string& path)
{
    return RecordClassIsA(path, Item::GetStaticClassInfo());
}

bool IsSkillRecord(const std::string& path)
{
    return RecordClassIsA(path, Skill::GetStaticClassInfo());
}

bool IsSkillBuffRecord(const std::string& path)
{
    return RecordClassIsA(path, SkillBuff::GetStaticClassInfo());
}

bool IsArtifactRecord(const std::string& path)
{
    return RecordClassIsA(path, ItemArtifact::GetStaticClassInfo());
}

bool IsKnownRecord(const std::string& path)
{
    return !path.empty() && ObjectManager::Get()->LoadTableFile(path) != nullptr;
}

} // namespace GAME
