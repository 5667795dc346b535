#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace GAME {

// An effect pack a character shows while a damage kind or a buff acts on it.
// So far it keeps its record and parent; the effects come with the effect packs.
class CharFxPak
{
public:
    CharFxPak() = default;
    virtual ~CharFxPak() = default;

    void LoadFromDatabase(const std::string& recordName) { record = recordName; }
    const std::string& GetRecordName() const { return record; }
    void SetParent(uint32_t objectId) { parent = objectId; }
    uint32_t GetParent() const { return parent; }
    void InitializeFxPak() { initialized = true; }
    bool IsInitialized() const { return initialized; }
    void PreLoad() {}

    std::size_t CalculateAllocatedMemory() const { return record.capacity(); }

private:
    std::string record;
    uint32_t parent = 0;
    bool initialized = false;
};

} // namespace GAME
