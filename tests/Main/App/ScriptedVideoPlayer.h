#pragma once

#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Utility.h"
#include "Engine/Display/VideoPlayer.h"

namespace GAME {

// A video player whose videos play until the test finishes them; videos
// whose file name is in `refused` do not open. Every call is recorded.
class ScriptedVideoPlayer : public VideoPlayer
{
public:
    struct Opened
    {
        std::string fileName; // without its folders
        bool skippable;
    };

    bool Open(const char* file, bool skippable, bool /*sound*/) override
    {
        const std::string name = GetFileName(file != nullptr ? file : "");
        opened.push_back({name, skippable});
        playing = refused.count(name) == 0;
        return playing;
    }
    void Close() override { playing = false; }
    void Update() override { ++updates; }
    void Render() const override { ++renders; }
    bool GetIsPlaying() const override { return playing; }
    void Pause(bool pause) override { pauses.push_back(pause); }

    void Finish() { playing = false; }

    std::set<std::string> refused;
    std::vector<Opened> opened;
    std::vector<bool> pauses;
    int updates = 0;
    mutable int renders = 0;

private:
    bool playing = false;
};

} // namespace GAME
