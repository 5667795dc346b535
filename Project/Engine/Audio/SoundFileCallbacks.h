#pragma once

#include <cstdint>

#include "Engine/Audio/AudioBackend.h"

namespace GAME {

class File;
class FileSystem;

// The callbacks' handle: the open file and the read position.
struct SoundFileHandle
{
    File* file = nullptr;
    uint32_t position = 0;
};

// The file system the callbacks open files through; null (the default) means
// the engine's.
void SetSoundFileSystem(FileSystem* fileSystem);

// The backend reads sound files through these: open, close, seek, read.
int OpenSoundFile(const char* fileName, void** handle);
void CloseSoundFile(void* handle);
int32_t SeekSoundFile(void* handle, int32_t offset, int type);
// Copies at most the bytes left after the position and returns how many.
uint32_t ReadSoundFile(void* handle, void* destination, uint32_t count);

AudioFileCallbacks GetSoundFileCallbacks();

} // namespace GAME
