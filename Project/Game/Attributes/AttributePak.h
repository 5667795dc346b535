#pragma once

#include <string>

namespace GAME {

// A bundle of attribute stores loaded from one record (the game engine's
// monster, player and pet paks among them); the attribute rules fill it.
class AttributePak
{
public:
    AttributePak() = default;
    virtual ~AttributePak() = default;

    void Load(const std::string& record) { recordName = record; }
    const std::string& GetRecordName() const { return recordName; }

private:
    std::string recordName;
};

} // namespace GAME
