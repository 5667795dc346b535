#pragma once

#include <string>

namespace GAME {

// Record paths that arrive from another machine name what this machine will create: they are
// taken only when the record exists here and is of the kind the message creates.

// The record exists and its class is an entity class.
bool IsEntityRecord(const std::string& path);
// The record exists and its class is an item class.
bool IsItemRecord(const std::string& path);
// The record exists and its class is a skill class.
bool IsSkillRecord(const std::string& path);

} // namespace GAME
