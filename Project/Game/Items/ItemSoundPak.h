#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class LoadTable;
class WorldVec3;

// A sound pak an item names in its record: made from the record when the
// item loads, played in 3-D, destroyed with the item.
class ItemSoundPak
{
public:
    ItemSoundPak() = default;
    ~ItemSoundPak();
    ItemSoundPak(const ItemSoundPak&) = delete;
    ItemSoundPak& operator=(const ItemSoundPak&) = delete;

    // The pak the key names; none for an empty name or one that makes no pak.
    void Load(const LoadTable& table, const char* key);
    // The same with the key's value given, or `fallback` when it is empty.
    void Load(const LoadTable& table, const char* key, const char* fallback);
    // The pak of that record; none for an empty name or one that makes no pak.
    void LoadRecord(const std::string& record);
    // Play3D(position, false, true); nothing without a pak.
    void Play3D(const WorldVec3& position) const;
    // Queues the pak's sounds with the resource loader; nothing without a pak.
    void PreLoad() const;
    uint32_t GetObjectId() const { return objectId; }

private:
    void Destroy();

    uint32_t objectId = 0;
};

} // namespace GAME
