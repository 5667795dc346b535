#pragma once

#include <string>
#include <vector>

#include "Support/GameRecordWriter.h"

namespace GAME {

// Controller records with the keys the controllers read, written through
// the test's record writer (mounted by the next Mount). Values not given
// are left out, so the controller keeps what it was constructed with or
// the record's default.
class ControllerRecords
{
public:
    explicit ControllerRecords(GameRecordWriter& writer) : writer(writer) {}

    // A record of the class with the fields after "Class".
    void Controller(const std::string& path, const std::string& className,
                    const std::vector<GameRecordWriter::Field>& fields = {});
    // A state-machine controller ("ControllerAI") seeing as far as given.
    void AI(const std::string& path, float viewDistance);
    // A state-machine controller whose record leaves the view distance out.
    void AIWithoutViewDistance(const std::string& path);

private:
    GameRecordWriter& writer;
};

} // namespace GAME
