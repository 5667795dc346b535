#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace GAME {

class Engine;

// Settings values (Engine/Platform/Registry.h) that the engine's installation
// and version look-ups read.
inline constexpr const char* kBaseGameKey = "SOFTWARE\\Pallorin\\Kestrova";
inline constexpr const char* kExpansionKey = "SOFTWARE\\Pallorin\\Kestrova Vorlund";
inline constexpr const char* kInstallLocationValue = "Install Location";
inline constexpr const char* kVersionValue = "Version";
inline constexpr const char* kVoicePatchInstalledValue = "VO Patch Installed";
// A string value of the base game's key holding the text whose MD5 digest
// keys Engine::AuthenticateBuffer. When it is absent the installation text
// that the program gave Engine::Initialize is used, so an installation can
// choose its own key without a new build.
inline constexpr const char* kSigningTextValue = "Signing Text";

// The Crc32 (Engine/Files/Crc32.h) by which GetKVVersion recognises the base
// game's 1.30 program file when its key holds no version. Ours is a stand-in:
// it must be replaced by the checksum of the released file.
inline constexpr uint32_t kBaseGame130ProgramChecksum = 0x5A0C31E7u;

// True for a name that stays inside the folder it is appended to: not empty,
// at most kMaxPlainFolderNameBytes bytes, without '/', '\\', a control
// character (0x00-0x1F, 0x7F) or "..". Mod, map-folder and character names
// come from outside the program and are turned into paths; names the system
// reserves elsewhere ("CON", ".") are safe behind the '_' of a character
// folder.
inline constexpr size_t kMaxPlainFolderNameBytes = 254;
bool IsPlainFolderName(const std::string& name);

// A statistics overlay line: printf-style text formatted into a buffer of
// kStatisticLineSize characters, so a longer text is cut to one less.
inline constexpr size_t kStatisticLineSize = 1024;
std::string FormatStatisticLine(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::string FormatStatisticLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Keeps the entities that a hosting engine replicates to client `host` equal
// to what that client sees: its view widened by
// Engine::GetClientEntityInflation. Known entities (state -1) outside it are
// removed through the network controller in one call; spawnable entities
// inside it that the client does not know are added one by one. Nothing
// happens for a client whose entry is not in use, or without a world, a
// replication list or a controller.
void UpdateClientEntities(Engine& engine, int host);

} // namespace GAME
