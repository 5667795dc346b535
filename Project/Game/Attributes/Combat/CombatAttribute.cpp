#include "Game/Attributes/Combat/CombatAttribute.h"

#include <array>
#include <cstdint>
#include <new>

#include "Engine/Core/ThreadBlockPool.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"

namespace GAME {

// The game library is linked at start, never loaded later: its pool's lists sit in the static
// block and are reached without a call.
using AttributeBlocks = ThreadBlockPool<256>;

void* CombatAttribute::operator new(std::size_t size)
{
    void* block = AttributeBlocks::Take(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void CombatAttribute::operator delete(void* block, std::size_t size) noexcept
{
    AttributeBlocks::Give(block, size);
}

void CombatAttribute::ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table)
{
    for (std::size_t i = 0; i < table.GetCount(); ++i)
        ReduceAbsoluteDamage(table.GetEntryType(i), table.GetEntry(i).value);
}

} // namespace GAME
