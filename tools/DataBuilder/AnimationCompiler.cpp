#include "DataBuilder/AnimationCompiler.h"

#include "DataBuilder/SourceText.h"
#include "Writers/AnmWriter.h"

namespace GAME {

bool AnimationCompiler::Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& anmFile,
                                std::string& error)
{
    AnmFile file;
    int64_t frames = 0;
    struct Event
    {
        std::string name;
        int64_t frame;
        int line;
    };
    std::vector<Event> events;
    float stride = 0.0f;
    for (const SourceLine& line : SourceText::SplitLines(text))
    {
        const std::string where = name + ":" + std::to_string(line.number);
        const std::vector<std::string>& w = line.words;
        int64_t value = 0;
        if (w[0] == "frames" && w.size() == 2 && SourceText::ToInt(w[1], value) && value >= 1 && value <= 100000)
            frames = value;
        else if (w[0] == "rate" && w.size() == 2 && SourceText::ToInt(w[1], value) && value >= 1 && value <= 1000)
            file.frameRate = static_cast<int32_t>(value);
        else if (w[0] == "stride" && w.size() == 2 && SourceText::ToFloat(w[1], stride) && stride > 0.0f)
            continue;
        else if (w[0] == "event" && w.size() == 3 && SourceText::ToInt(w[2], value) && value >= 0)
            events.push_back({w[1], value, line.number});
        else
        {
            error = where + ": expected \"frames N\", \"rate R\", \"stride D\" or \"event NAME FRAME\"";
            return false;
        }
    }
    if (frames < 1)
    {
        error = name + ": no \"frames\" given";
        return false;
    }
    for (const Event& event : events)
    {
        if (event.frame >= frames)
        {
            error = name + ":" + std::to_string(event.line) + ": the event lies past the last frame";
            return false;
        }
        file.text += "CallbackPoint { name = \"" + event.name + "\" frame = " + std::to_string(event.frame) + " }\n";
    }
    // One still track: a playing animation that poses nothing is taken for one
    // not loaded yet, and its figure is not drawn.
    // With a stride the root goes forth by it and back again over the length:
    // the figure's speed is the root's, and it stays even across the loop,
    // where a root that only went forth would jump back.
    std::vector<AnmKey> keys(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        const float phase = static_cast<float>(i) / static_cast<float>(frames);
        keys[i].t[2] = stride * (phase < 0.5f ? 2.0f * phase : 2.0f * (1.0f - phase));
    }
    file.tracks.push_back(AnmTrack{"Root", keys});
    file.frameCount = frames;
    anmFile = WriteAnm(file);
    return true;
}

} // namespace GAME
