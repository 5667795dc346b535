#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Actor;

// One aura: the entity made from a record and attached to its owner.
struct AuraContainer
{
    AuraContainer(const std::string& recordName, uint32_t entityId, bool permanent, int remainingMs)
        : recordName(recordName), entityId(entityId), permanent(permanent), remainingMs(remainingMs)
    {
    }

    std::string recordName;
    uint32_t entityId;
    bool permanent;
    int remainingMs;
};

// The auras attached to one owner, in the order they were added: permanent
// ones until removed, the others for their time.
class AuraManager
{
public:
    // The id of the attached entity; 0 when the record makes none.
    uint32_t AddAura(Actor& owner, const std::string& recordName, bool permanent, int seconds) const;
    // Ends the auras at the next update.
    void RemoveAura(uint32_t entityId);
    void RemoveAura(const std::string& recordName);
    void Update(Actor& owner, int ms);
    // Detaches and destroys every aura at once.
    void Clear(Actor& owner);

    const std::vector<AuraContainer>& GetAuras() const { return auras; }
    std::size_t CalculateAllocatedMemory() const;

private:
    static void Release(Actor& owner, const AuraContainer& aura);

    // Adding is an operation on a const manager (the character adds auras
    // from const operations), so the list it grows is mutable.
    mutable std::vector<AuraContainer> auras;
};

} // namespace GAME
