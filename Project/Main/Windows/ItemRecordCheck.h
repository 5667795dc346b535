#pragma once

#include <string>

namespace GAME {

// Whether the record exists and its "Class" is an item class: what the
// interface checks before it sends a record name out to become an item.
bool IsItemRecord(const std::string& record);

} // namespace GAME
