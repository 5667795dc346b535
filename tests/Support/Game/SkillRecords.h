#pragma once

#include <string>
#include <vector>

#include "Support/GameRecordWriter.h"

namespace GAME {

// Skill records with the keys the skills read, written through the test's
// record writer (mounted by the next Mount).
class SkillRecords
{
public:
    explicit SkillRecords(GameRecordWriter& writer) : writer(writer) {}

    // A record of the skill class with the fields after "Class".
    void Skill(const std::string& path, const std::string& className,
               const std::vector<GameRecordWriter::Field>& fields = {});

private:
    GameRecordWriter& writer;
};

} // namespace GAME
