#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Singleton.h"

namespace GAME {

// The herds of the world by name (names compare with their slashes taken
// out): each has a herder and its animals in joining order. A herd is made
// when first named.
class HerdRegistry : public Singleton<HerdRegistry>
{
    friend class Singleton<HerdRegistry>;

public:
    struct Herd
    {
        uint32_t herder = 0;
        std::vector<uint32_t> animals;
    };

    void AddAnimal(const std::string& herd, uint32_t animal);
    void SetHerder(const std::string& herd, uint32_t herder);
    // Empty for a herd nobody named.
    std::vector<uint32_t> GetAnimals(const std::string& herd) const;
    uint32_t GetHerder(const std::string& herd) const;
    // A creature that goes leaves every herd it was in.
    void Forget(uint32_t id);

private:
    HerdRegistry() = default;
    ~HerdRegistry() = default;
    static std::string Key(const std::string& name);

    std::map<std::string, Herd> herds;
};

} // namespace GAME
