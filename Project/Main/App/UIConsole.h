#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Timer.h"
#include "Engine/Display/DisplayWidget.h"
#include "Engine/Framework/DebugLog.h"
#include "Main/App/ConsoleCommand.h"
#include "Main/App/StringRingBuffer.h"

namespace GAME {

class GraphicsEngine;
class PhysicsEngine;
class SoundManager;
struct FontStyle;

// The developer console: a drop-down text console over the whole screen with
// numbered output lines, an input line with command completion and a short
// history. It runs typed lines through its command table, runs scripts
// through the engine's file system and, while closed, the command lines bound
// to keys. A disabled console is closed, draws nothing, takes no key and runs
// no script. Everything but the log callback runs on the main thread.
class UIConsole : public DisplayWidget, public DebugLog
{
public:
    enum State
    {
        StateStill = 0,
        StateOpening = 1,
        StateClosing = 2,
    };

    // A command line run by a key while the console is closed. A toggle
    // binding adds " true" and " false" in turn.
    struct Binding
    {
        int key = 0;
        bool toggle = false;
        bool toggleState = false;
        std::string commandLine;
    };

    static constexpr int kHistorySize = 5;
    static constexpr int kFontSize = 16;
    // Openness per millisecond: a full open or close takes 500 ms.
    static constexpr float kOpenSpeed = 0.002f;
    // Scripts may run scripts, but no deeper than this: a script that runs
    // itself would otherwise recurse until the stack ran out.
    static constexpr int kMaxScriptDepth = 16;

    // Keys the open console reacts to.
    static constexpr int kKeyEscape = 1;
    static constexpr int kKeyBackspace = 14;
    static constexpr int kKeyTab = 15;
    static constexpr int kKeyEnter = 28;
    static constexpr int kKeyAccentGrave = 41;
    static constexpr int kKeyUp = 121;
    static constexpr int kKeyPageUp = 122;
    static constexpr int kKeyLeft = 123;
    static constexpr int kKeyRight = 124;
    static constexpr int kKeyDown = 126;
    static constexpr int kKeyPageDown = 127;

    // Registers the command table. The engine's services that commands act
    // on are looked up here, once; the application object when a command
    // runs.
    UIConsole();
    ~UIConsole() override;

    UIConsole(const UIConsole&) = delete;
    UIConsole& operator=(const UIConsole&) = delete;

    // Text is drawn in the style's font at the console's own size; without a
    // font only the background is drawn. Not owned.
    void SetFont(const FontStyle* style) { font = style; }
    const FontStyle* GetFont() const { return font; }
    // Disabling closes the console at once.
    void SetEnabled(bool value);
    bool IsEnabled() const { return enabled; }
    bool IsOpen() const { return openness > 0.0f; }
    float GetOpenness() const { return openness; }
    State GetState() const { return state; }
    void Close() { state = StateClosing; }

    // Adds the text to the output: '\n' ends a line, '\t' becomes blanks up
    // to the next multiple of 8. Any thread.
    virtual void Print(const std::string& text);
    // Runs one command line ("repeat" N first repeats it); an unknown word
    // without arguments is taken as a script name.
    virtual void ExecuteCommand(const std::string& line);
    // Runs a script, one command line a line; false when it cannot be opened
    // or scripts are nested too deeply. A disabled console runs nothing and
    // answers true.
    bool Exec(const std::string& scriptName);

    // The binding commands: an unknown key name is reported and binds
    // nothing; a key has one press and one release binding at most.
    void BindDown(const std::string& keyName, const std::string& commandLine);
    void BindUp(const std::string& keyName, const std::string& commandLine);
    void BindToggle(const std::string& keyName, const std::string& commandLine);
    // Null when the key has none.
    const Binding* GetPressBinding(int key) const;
    const Binding* GetReleaseBinding(int key) const;

    // Appended after the table; lookup takes the first command of a name
    // whose arguments fit.
    void AddCommand(const std::string& name, std::unique_ptr<ConsoleCommand> command);
    int GetNumCommands() const { return static_cast<int>(commands.size()); }
    const std::string& GetCommandName(int index) const { return commands[index].first; }
    const ConsoleCommand& GetCommand(int index) const { return *commands[index].second; }

    // The second completion source, for arguments; the console never fills
    // it.
    void SetArgumentCompletions(std::vector<std::string> entries) { argumentCompletions = std::move(entries); }

    const std::string& GetInput() const { return input; }
    const std::string& GetCompletionSuffix() const { return completionSuffix; }
    int GetCompletionIndex() const { return completionIndex; }
    float GetScroll() const { return scroll; }
    const StringRingBuffer& GetHistory() const { return history; }
    // The output, oldest first: (frame number, text).
    std::vector<std::pair<int, std::string>> GetOutputLines() const;

    // ---- DisplayWidget ----

    void Update() override;
    void Render(GraphicsCanvas& canvas) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;

    // ---- DebugLog: any thread ----

    void Log(LogPriority priority, const char* category, const char* text) override;

private:
    void RegisterCommands();
    void Register(const char* name, ConsoleCommand* command);
    void AddLine(const std::string& line);
    void HandleOpenKey(const InputDevice::ButtonEvent& event);
    bool RunBinding(const InputDevice::ButtonEvent& event);
    void Bind(std::map<int, Binding>& bindings, const std::string& keyName, const std::string& commandLine,
              bool toggle);
    // The tokens of a text, as the console reads command lines.
    static std::vector<std::string> Tokenize(const std::string& text);
    // The last token of the input and what may complete it (command names
    // for the first word, argument completions after it); false when the
    // input offers nothing to complete.
    bool GetCompletionSource(std::string& token, std::vector<std::string>& entries) const;
    void RecomputeCompletion();
    void CycleCompletion(bool forward);
    std::vector<std::string> GetCommandNames() const;

    bool enabled = true;
    StringRingBuffer history{kHistorySize};
    // Guarded by outputLock.
    std::vector<std::pair<int, std::string>> outputLines;
    std::string input;
    State state = StateStill;
    float openness = 0.0f;
    float scroll = 0.0f;
    SystemTimer animationTimer;
    const FontStyle* font = nullptr;
    int fontSize = kFontSize;
    std::vector<std::pair<std::string, std::unique_ptr<ConsoleCommand>>> commands;
    std::vector<std::string> argumentCompletions;
    std::string completionSuffix;
    int completionIndex = 0;
    std::map<int, Binding> pressBindings;
    std::map<int, Binding> releaseBindings;
    mutable CriticalSection outputLock;
    // The engine's frame number as the main thread last saw it, for lines
    // printed on other threads.
    std::atomic<unsigned> lastFrame{0};
    int scriptDepth = 0;

    // The engine's services the table acts on, as they were when the console
    // was made.
    GraphicsEngine* graphicsEngine = nullptr;
    SoundManager* soundManager = nullptr;
    PhysicsEngine* physicsEngine = nullptr;
};

} // namespace GAME
