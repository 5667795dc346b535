/*
 * Writes controller records through one shared path: the AI variants differ in whether
 * "ViewDistance" is passed on to Controller.
 */
#include "Support/Game/ControllerRecords.h"

namespace GAME {

void ControllerRecords::Controller(const std::string& path, const std::string& className,
                                   const std::vector<GameRecordWriter::Field>& fields)
{
    std::vector<GameRecordWriter::Field> all = {{"Class", className}};
    // "Class" stays first, with the caller's fields after it in their given order.
    all.insert(all.end(), fields.begin(), fields.end());
    writer.Record(path, all);
}

void ControllerRecords::AI(const std::string& path, float viewDistance)
{
    Controller(path, "ControllerAI", {{"ViewDistance", viewDistance}});
}

void ControllerRecords::AIWithoutViewDistance(const std::string& path)
{
    Controller(path, "ControllerAI");
}

} // namespace GAME
