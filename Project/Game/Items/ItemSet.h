#pragma once

#include <string>

namespace GAME {

// A set of items and its set bonuses, loaded from its record name; the item
// rules fill it.
class ItemSet
{
public:
    ItemSet() = default;
    virtual ~ItemSet() = default;

    void Load(const std::string& record) { recordName = record; }
    const std::string& GetRecordName() const { return recordName; }

private:
    std::string recordName;
};

} // namespace GAME
