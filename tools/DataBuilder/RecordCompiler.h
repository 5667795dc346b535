#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Writers/ArzWriter.h"

namespace GAME {

// Compiles record texts into one record database. A record text holds one
// field a line, "name,value," with the values of an array separated by ';'.
// The record getters take each field in one type only, so the type follows
// the values' spelling: all "true" or "false" gives booleans, all whole
// numbers integers, all numbers (with a point or an exponent) reals, anything
// else texts.
class RecordCompiler
{
public:
    RecordCompiler();

    // `path` is the record's name below the data folder
    // ("Records/UI/FontStyles/WhiteArial.dbr"). False, with the reason, for a
    // line that is not a field or a name given twice.
    bool Add(const std::string& path, const std::string& text, std::string& error);
    int GetRecordCount() const { return count; }
    std::vector<uint8_t> Build() const { return writer.Build(); }

private:
    ArzWriter writer;
    int count = 0;
};

} // namespace GAME
