/*
 * Decides whether a record describes an item by looking for its "Class" name in the runtime type
 * tree that starts at Item. A missing table or an empty class name counts as no item.
 */
#include "Main/Windows/ItemRecordCheck.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Items/Item.h"

namespace GAME {

namespace {

bool ItemRecordCheckInSubtree(const RTTI_ClassInfo& info, const std::string& className)
{
    if (className == info.GetName())
        return true;
    // Descends through the children depth first and stops at the first match; null children are
    // skipped.
    for (int i = 0; i < info.GetChildCount(); ++i)
        if (const RTTI_ClassInfo* child = info.GetChild(i);
            child != nullptr && ItemRecordCheckInSubtree(*child, className))
            return true;
    return false;
}

} // namespace

bool IsItemRecord(const std::string& record)
{
    const LoadTable* table = record.empty() ? nullptr : LoadRecordTable(record);
    if (table == nullptr)
        return false;
    const std::string className = table->GetValue("Class", "");
    return !className.empty() && ItemRecordCheckInSubtree(Item::GetStaticClassInfo(), className);
}

} // namespace GAME
