/*
 * Answers whether two teams are foes or friends, and fills a team from record names or from a
 * packet. IsFoe runs its tests in a fixed order: hostile, friendly, differing majors, then the
 * minors within one major. IsFriend is the negation of IsFoe except between two humans.
 * AddToPacket and RemoveFromPacket must agree on the flag byte and the width of the minor.
 */
#include "Game/Rules/Team.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

namespace {

constexpr uint32_t kFriendly = 0;
constexpr uint32_t kHostile = 1;
constexpr uint32_t kHuman = 2;
constexpr uint32_t kMonster = 3;

// The server asks its hosted game; everyone else the game it joined.
bool PlayerVersusPlayer()
{
    // Without an engine there is no player versus player, so IsFoe finds no foes among humans.
    if (gEngine == nullptr)
        return false;
    const GameInfo& info = gEngine->GetGameInfo();
    return info.GetIsServer() ? info.GetPvP() : info.GetJoinedGameIsPvP();
}

} // namespace

void Team::Set(uint32_t majorValue, uint32_t minorValue)
{
    major = majorValue;
    minor = minorValue;
    initialized = true;
}

bool Team::IsFoe(const Team& other) const
{
    // Hostile is tested before friendly, so a hostile and a friendly team are foes; swapping the
    // two tests would reverse that.
    if (major == kHostile || other.major == kHostile)
        return true;
    if (major == kFriendly || other.major == kFriendly)
        return false;
    if (major != other.major)
        return true;
    // Minor 0 keeps a human out of player versus player: minors 1 and 2 are foes while it is on, 0
    // and 2 are not.
    if (major == kHuman)
        return PlayerVersusPlayer() && minor != 0 && other.minor != 0 && minor != other.minor;
    if (major == kMonster) {
        // Monster minor 1 is a foe to all other monsters, even those of minor 1. Otherwise 2 and 3
        // are foes, while 0 and 3 are not.
        if (minor == 1 || other.minor == 1)
            return true;
        return minor != 0 && other.minor != 0 && minor != other.minor;
    }
    return true;
}

bool Team::IsFriend(const Team& other) const
{
    // Player versus player is not consulted here, so outside it humans of minors 1 and 2 are
    // neither friends nor foes.
    if (major == kHuman && other.major == kHuman)
        return minor == other.minor;
    return !IsFoe(other);
}

void Team::ConvertFromHistoricalTeam(const std::string& majorName, const std::string& minorName)
{
    static const struct
    {
        const char* name;
        uint32_t value;
    } kMajors[] = {{"TeamMajor_Hostile", kHostile},
                   {"TeamMajor_Friendly", kFriendly},
                   {"TeamMajor_Human", kHuman},
                   {"TeamMajor_Monster", kMonster}};
    for (const auto& entry : kMajors)
        if (majorName == entry.name) {
            major = entry.value;
            initialized = true;
            break;
        }

    if (minorName == "TeamMinorMonster_Hostile") {
        initialized = false;
        return;
    }
    static const struct
    {
        const char* name;
        uint32_t value;
    } kMinors[] = {{"TeamMinorMonster_Friendly", 0}, {"TeamMinorMonster_Red", 2},    {"TeamMinorMonster_Orange", 3},
                   {"TeamMinorMonster_Yellow", 4},   {"TeamMinorMonster_Green", 5},  {"TeamMinorMonster_Blue", 6},
                   {"TeamMinorMonster_Indigo", 7},   {"TeamMinorMonster_Violet", 8}, {"TeamMinorHuman_Friendly", 0}};
    for (const auto& entry : kMinors)
        if (minorName == entry.name) {
            minor = entry.value;
            initialized = true;
            return;
        }
}

void Team::AddToPacket(NetPacketOutBuffer& buffer) const
{
    const bool shortMinor = minor < 256;
    // An initialised team of major 3 and minor 5 gives 3 + 4 + 8 = 15, then one byte; with minor
    // 300 the flags are 7 and four bytes follow.
    const char flags = static_cast<char>((major & 3u) | (initialized ? 4u : 0u) | (shortMinor ? 8u : 0u));
    buffer.Add(&flags);
    if (shortMinor) {
        const char small = static_cast<char>(minor);
        buffer.Add(&small);
    } else {
        buffer.Add(&minor);
    }
}

void Team::RemoveFromPacket(NetPacketInBuffer& buffer)
{
    char flags = 0;
    buffer.Remove(&flags);
    uint32_t value = 0;
    if ((static_cast<unsigned char>(flags) & 8u) != 0) {
        char small = 0;
        buffer.Remove(&small);
        // Going through unsigned char keeps a minor such as 200 from being sign-extended where
        // char is signed.
        value = static_cast<unsigned char>(small);
    } else {
        buffer.Remove(&value);
    }
    // Everything was read into locals, so returning here leaves the team as it was.
    if (!buffer.IsValid())
        return;
    const unsigned bits = static_cast<unsigned char>(flags);
    major = bits & 3u;
    initialized = (bits & 4u) != 0;
    minor = value;
}

} // namespace GAME
