#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Creatures/Proxy.h"

namespace GAME {

// One accessory pool record: up to ten fixed items by weight and the chance
// that one of them is made. The object still listed when the pool goes is
// destroyed with it.
class ProxyAccessoryPool
{
public:
    static constexpr int kRows = 10;

    ProxyAccessoryPool() = default;
    ProxyAccessoryPool(const ProxyAccessoryPool&) = delete;
    ProxyAccessoryPool& operator=(const ProxyAccessoryPool&) = delete;
    virtual ~ProxyAccessoryPool();

    void SetParent(Proxy* proxy) { parent = proxy; }
    void LoadFromFile(const std::string& path);
    void RunPool(int level);
    std::vector<uint32_t>& GetObjects() { return objects; }
    const std::vector<uint32_t>& GetObjects() const { return objects; }
    void PreLoad(int elapsedMs, bool force);

    const std::string& GetFileName() const { return fileName; }
    uint32_t GetFixedItemChance() const { return fixedItemChance; }
    const std::vector<Proxy::ProxySelection>& GetSelections() const { return selections; }
    int GetProxyLevel() const { return proxyLevel; }

private:
    Proxy* parent = nullptr;
    std::string fileName;
    std::vector<uint32_t> objects;
    uint32_t fixedItemChance = 0;
    std::vector<Proxy::ProxySelection> selections;
    int32_t proxyLevel = 0;
};

} // namespace GAME
