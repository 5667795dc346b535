/*
 * Lets the audio backend read sound files through the engine's file system. OpenSoundFile wraps an
 * open file in a heap-allocated handle that carries its own read position, seeking and reading
 * work on that position, and CloseSoundFile closes the file and frees the handle. The file system
 * is looked up anew at open and at close, so it must not change while a sound file is open.
 */
#include "Engine/Audio/SoundFileCallbacks.h"

#include <atomic>
#include <cstring>

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"

namespace GAME {

namespace {

std::atomic<FileSystem*> gSoundFileSystem{nullptr};

FileSystem* GetFileSystem()
{
    FileSystem* fileSystem = gSoundFileSystem.load();
    // A file system that was set wins over the engine's; the result is null when there is neither.
    if (fileSystem == nullptr && gEngine != nullptr)
        fileSystem = gEngine->GetFileSystem();
    return fileSystem;
}

} // namespace

void SetSoundFileSystem(FileSystem* fileSystem)
{
    gSoundFileSystem = fileSystem;
}

int OpenSoundFile(const char* fileName, void** handle)
{
    if (handle == nullptr)
        return 0;
    *handle = nullptr;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || fileName == nullptr)
        return 0;
    File* file = fileSystem->OpenFile(fileName, FileMode::Read);
    if (file == nullptr)
        return 0;
    *handle = new SoundFileHandle{file, 0};
    return 1;
}

void CloseSoundFile(void* handle)
{
    SoundFileHandle* sound = static_cast<SoundFileHandle*>(handle);
    if (sound == nullptr)
        return;
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->CloseFile(sound->file);
    delete sound;
}

int32_t SeekSoundFile(void* handle, int32_t offset, int type)
{
    SoundFileHandle* sound = static_cast<SoundFileHandle*>(handle);
    if (sound == nullptr)
        return 0;
    switch (type) {
    case 0:
        sound->position = static_cast<uint32_t>(offset);
        break;
    // Unsigned addition wraps, so a negative offset moves back: position 100 with offset -20 gives
    // 80.
    case 1:
        sound->position += static_cast<uint32_t>(offset);
        break;
    case 2:
        sound->position = sound->file->GetLength() - static_cast<uint32_t>(offset);
        break;
    default:
        break;
    }
    // The position may lie past the end of the file; ReadSoundFile then returns 0.
    return static_cast<int32_t>(sound->position);
}

uint32_t ReadSoundFile(void* handle, void* destination, uint32_t count)
{
    SoundFileHandle* sound = static_cast<SoundFileHandle*>(handle);
    if (sound == nullptr || destination == nullptr)
        return 0;
    const uint32_t length = sound->file->GetLength();
    // Never past the end: a read there copies what is left.
    const uint32_t left = sound->position < length ? length - sound->position : 0;
    // With 100 bytes in the file, a position of 90 and a count of 32, n is 10.
    const uint32_t n = count < left ? count : left;
    if (n == 0)
        return 0;
    const unsigned char* bytes = sound->file->Lock(sound->position, n);
    if (bytes == nullptr)
        return 0;
    std::memcpy(destination, bytes, n);
    sound->file->Unlock();
    // Moved only after the copy, so a failed lock leaves the position where it was.
    sound->position += n;
    return n;
}

AudioFileCallbacks GetSoundFileCallbacks()
{
    AudioFileCallbacks callbacks;
    callbacks.open = OpenSoundFile;
    callbacks.close = CloseSoundFile;
    callbacks.seek = SeekSoundFile;
    callbacks.read = ReadSoundFile;
    return callbacks;
}

} // namespace GAME
