#include "Support/Game/SkillRecords.h"

namespace GAME {

void SkillRecords::Skill(const std::string& path, const std::string& className,
                         const std::vector<GameRecordWriter::Field>& fields)
{
    std::vector<GameRecordWriter::Field> all = {{"Class", className}};
    all.insert(all.end(), fields.begin(), fields.end());
    writer.Record(path, all);
}

} // namespace GAME
