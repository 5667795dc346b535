#pragma once

#include <cstddef>

namespace GAME {

class Character;
class LoadTable;

// A character's base attributes and its life and mana pools. So far the pools
// only hold their values; the attribute rules and regeneration come with the
// attributes.
class CharacterBio
{
public:
    CharacterBio() = default;
    virtual ~CharacterBio() = default;

    void Load(const LoadTable& table);
    void InitialUpdate(Character& character);
    // Game milliseconds since the character's last update.
    void Update(Character& character, int elapsedMs);
    // Full life and mana.
    void ReloadValues();

    float GetCurrentLife() const { return life; }
    void SetCurrentLife(float value) { life = value; }
    float GetMaxLife() const { return maxLife; }
    float GetCurrentMana() const { return mana; }
    float GetMaxMana() const { return maxMana; }

    std::size_t CalculateAllocatedMemory() const { return 0; }

private:
    float life = 0.0f;
    float maxLife = 0.0f;
    float mana = 0.0f;
    float maxMana = 0.0f;
};

} // namespace GAME
