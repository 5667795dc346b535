#pragma once

#include <string>
#include <vector>

namespace GAME {

class BinaryReader;
class BinaryWriter;

// What a proxy keeps in the level save after the actor's own state: whether
// it may still run and whether it waits to be started.
struct ProxyLevelState
{
    bool disabled = false;
    bool delayedRun = false;

    void Write(BinaryWriter& writer) const;
    // False when the bytes run out.
    bool Read(BinaryReader& reader);
    bool operator==(const ProxyLevelState&) const = default;
};

// The record paths of an ambush proxy's monsters still waiting, oldest first.
struct ProxyAmbushLevelState
{
    static constexpr const char* kInvalidObject = "InvalidProxyObjectSaved";

    std::vector<std::string> waiting;

    void Write(BinaryWriter& writer) const;
    // False when a path does not fit the bytes; a count larger than the
    // remaining bytes could hold is refused before anything is read.
    bool Read(BinaryReader& reader);
    bool operator==(const ProxyAmbushLevelState&) const = default;
};

} // namespace GAME
