#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Net/Matchmaking/MatchmakingKit.h"

namespace GAME {

// What a hosting engine tells the matchmaking service about its game. The
// kit calls these from its query-and-reporting step; each reads the engine's
// game description and its current connection manager.

// The custom keys 50 to 63, registered under their names ("kvz50" ...;
// player keys end in "_").
void RegisterReportKeys(MatchmakingKit& kit);
// The six key callbacks, as hosting hands them to the kit.
void SetReportCallbacks(QueryReportingSettings& settings);

void ReportServerKey(int keyId, std::string& output, void* userData);
// A player index past the end of the player list reports a stand-in value.
void ReportPlayerKey(int keyId, int index, std::string& output, void* userData);
void ReportTeamKey(int keyId, int index, std::string& output, void* userData);
void ReportKeyList(ReportKeyKind kind, std::vector<int>& keys, void* userData);
int ReportCount(ReportKeyKind kind, void* userData);
void ReportAddError(int error, const char* message, void* userData);
void ReportPublicAddress(uint32_t address, uint16_t port, void* userData);
// A client asked to negotiate: begins the hosting side with its cookie.
void HostNatNegotiate(int cookie, void* userData);

} // namespace GAME
