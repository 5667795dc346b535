#pragma once

#include <cstdint>
#include <string>

namespace GAME {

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
// without '/', '\\' or a zero byte, and without "..". Mod and custom-map
// names come from outside the program and are turned into paths.
bool IsPlainFolderName(const std::string& name);

} // namespace GAME
