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
// The record exists and its class is a skill buff class.
bool IsSkillBuffRecord(const std::string& path);
// The record exists and its class is an artifact class.
bool IsArtifactRecord(const std::string& path);
// The record exists, whatever its class (an artifact's bonus is a plain
// attribute record).
bool IsKnownRecord(const std::string& path);

} // namespace GAME
