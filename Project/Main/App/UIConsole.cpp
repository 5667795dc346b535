/*
 * Turns key events, bindings and scripts into command lines and keeps the text they print. Typed
 * lines and bound keys both end in ExecuteCommand, which searches the command table and hands a
 * bare unknown word to Exec; Exec feeds each script line back into ExecuteCommand, so the two call
 * each other. Key handling only sets the state, and Update then moves openness, which decides
 * whether keys edit the input or run bindings and whether Render draws. Print may be called on
 * other threads, so AddLine, GetOutputLines and Render share the output lines under one lock.
 */
#include "Main/App/UIConsole.h"

#include <cstdio>
#include <cstdlib>

#include "Engine/Core/Thread.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Text/TextParser.h"

namespace GAME {

namespace {

// Case-blind comparison of the first characters of the entry with the whole
// token.
bool StartsWithNoCase(const std::string& entry, const std::string& token)
{
    // Keeps the loop from reading past the end of a shorter entry. An empty token matches any
    // entry.
    if (entry.size() < token.size())
        return false;
    for (size_t i = 0; i < token.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 can be.
        const unsigned char a = static_cast<unsigned char>(entry[i]);
        const unsigned char b = static_cast<unsigned char>(token[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

const Color kOutputColor(0.75f, 0.75f, 0.75f, 1.0f);
const Color kInputColor(1.0f, 1.0f, 1.0f, 1.0f);
const Color kSuffixColor(0.5f, 0.5f, 0.75f, 1.0f);

// Replaces the alpha of its own copy, so the shared colour constants stay as they are.
Color WithAlpha(Color color, float alpha)
{
    color.alpha = alpha;
    return color;
}

} // namespace

UIConsole::UIConsole()
{
    // Without an engine the three service pointers stay null, and the command table is registered
    // all the same.
    if (gEngine != nullptr) {
        graphicsEngine = gEngine->GetGraphicsEngine();
        soundManager = gEngine->GetSoundManager();
        physicsEngine = gEngine->GetPhysicsEngine();
    }
    RegisterCommands();
}

UIConsole::~UIConsole() = default;

void UIConsole::SetEnabled(bool value)
{
    if (value == enabled)
        return;
    enabled = value;
    // Openness drops to 0 without a fade. The next Update turns the closing state into StateStill,
    // and only from there can the key open the console again.
    if (!enabled) {
        openness = 0.0f;
        state = StateClosing;
    }
}

// ---- Output ----

void UIConsole::Print(const std::string& text)
{
    std::string line;
    size_t position = 0;
    for (const char c : text) {
        if (c == '\n') {
            AddLine(line);
            line.clear();
            ++position;
        } else if (c == '\t') {
            // After "ab" the position is 2 and the tab adds 6 blanks; at a position that is
            // already a multiple of 8 it adds a full 8.
            const size_t blanks = 8 - position % 8;
            line.append(blanks, ' ');
            position += blanks;
        } else {
            line.push_back(c);
            ++position;
        }
    }
    // Text that ends in a newline gets no extra blank line, while blank lines inside the text are
    // kept. Each line takes the lock by itself, so lines printed by two threads at once can
    // interleave.
    if (!line.empty())
        AddLine(line);
}

void UIConsole::AddLine(const std::string& line)
{
    // The engine's count moves on the main thread; other threads take the
    // frame the main thread last saw.
    unsigned frame = lastFrame.load(std::memory_order_relaxed);
    if (gEngine != nullptr && IsMainThread()) {
        frame = gEngine->GetFrameCount();
        lastFrame.store(frame, std::memory_order_relaxed);
    }
    CriticalSectionLock lock(outputLock);
    outputLines.emplace_back(static_cast<int>(frame), line);
}

// Hands out a copy made under the lock, so the caller can walk it while other threads go on
// printing.
std::vector<std::pair<int, std::string>> UIConsole::GetOutputLines() const
{
    CriticalSectionLock lock(outputLock);
    return outputLines;
}

void UIConsole::Log(LogPriority priority, const char* category, const char* text)
{
    std::string line;
    // Priority 1 gets the same "^r" prefix as the console's own error lines; priorities other than
    // 1 and 2 get none.
    if (priority == 1)
        line = "^r";
    else if (priority == 2)
        line = "^y";
    if (category != nullptr) {
        line += category;
        line += ": ";
    }
    if (text != nullptr)
        line += text;
    Print(line);
}

// ---- Commands ----

void UIConsole::Register(const char* name, ConsoleCommand* command)
{
    // Takes ownership, so the command has to come from new. There is no null test as in
    // AddCommand, and ExecuteCommand calls the entries it matches, so null must not be passed.
    commands.emplace_back(name, std::unique_ptr<ConsoleCommand>(command));
}

void UIConsole::AddCommand(const std::string& name, std::unique_ptr<ConsoleCommand> command)
{
    if (command != nullptr)
        commands.emplace_back(name, std::move(command));
}

// Commands, scripts and completion all split text here, so they agree on where a word ends.
std::vector<std::string> UIConsole::Tokenize(const std::string& text)
{
    std::vector<std::string> tokens;
    BasicTextParser<char> parser(text.data(), static_cast<unsigned>(text.size()));
    parser.SetStripQuotes(true);
    while (!parser.IsAtEnd()) {
        std::string token = parser.GetToken();
        // An empty token ends the list, so callers never find an empty string among the tokens.
        if (token.empty())
            break;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Resolves a line in three steps: an optional repeat count, then the commands of that name in
// table order, then a script of that name. For "repeat 3 foo 5" the count is 3, the word is foo
// and the arguments hold only 5.
void UIConsole::ExecuteCommand(const std::string& line)
{
    const std::vector<std::string> tokens = Tokenize(line);
    if (tokens.empty())
        return;
    size_t next = 0;
    std::string word = tokens[next++];
    int repeat = 1;
    if (word == "repeat") {
        // A missing count becomes 0, and atoi also gives 0 for a word that is no number; either
        // way nothing runs.
        repeat = next < tokens.size() ? std::atoi(tokens[next++].c_str()) : 0;
        if (next >= tokens.size())
            return;
        word = tokens[next++];
    }
    const std::vector<std::string> arguments(tokens.begin() + static_cast<std::ptrdiff_t>(next), tokens.end());
    if (repeat <= 0)
        return;

    // Tells a known command with unsuitable arguments from an unknown word, so that the first
    // never falls through to the script lookup.
    bool named = false;
    // The entry is looked up by index for each call, so the loop stays valid if a command appends
    // to the table and the vector moves its storage.
    for (size_t i = 0; i < commands.size(); ++i) {
        if (!EqualsNoCase(commands[i].first, word))
            continue;
        named = true;
        // The first command of the name whose arguments fit runs; the later
        // passes of a repeat use the same one. A command that stops fitting
        // half-way (it cannot, but the result says so) ends the repeat.
        if (!commands[i].second->Execute(arguments))
            continue;
        for (int pass = 1; pass < repeat; ++pass) {
            if (!commands[i].second->Execute(arguments)) {
                Print("^rError: Incorrect arguments to command '" + word + "'");
                break;
            }
        }
        return;
    }
    if (named) {
        Print("^rError: Incorrect arguments to command '" + word + "'");
        return;
    }
    // A script takes no arguments, so an unknown word followed by any is reported as a bad
    // command.
    if (!arguments.empty()) {
        Print("^rError: Invalid command '" + word + "'");
        return;
    }
    // Stops at the first failure, so a script that cannot be loaded is reported once and not once
    // per pass.
    for (int pass = 0; pass < repeat; ++pass)
        if (!Exec(word))
            break;
}

bool UIConsole::Exec(const std::string& scriptName)
{
    if (!enabled)
        return true;
    // The depth is 0 outside scripts, so 16 scripts can be nested and the seventeenth is refused.
    if (scriptDepth >= kMaxScriptDepth) {
        Print("^rError: Script '" + scriptName + "' nested too deeply");
        return false;
    }
    FileSystem* fileSystem = gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
    File* file = fileSystem != nullptr ? fileSystem->OpenFile(scriptName.c_str(), FileMode::Read) : nullptr;
    if (file == nullptr) {
        Print("^rError: Couldn't load script '" + scriptName + "'");
        return false;
    }
    Print("^gExecuting script '" + scriptName + "'");

    // The text is copied out, so that the script's own commands may use the
    // file system while it runs.
    std::string text;
    // When the bytes cannot be locked the text stays empty; the script then runs no lines and
    // still counts as executed.
    if (const unsigned char* bytes = file->Lock(); bytes != nullptr) {
        text.assign(reinterpret_cast<const char*>(bytes), file->GetLength());
        file->Unlock();
    }
    fileSystem->CloseFile(file);

    // Raised only after every early return, so each increase is matched by the decrease after the
    // loop.
    ++scriptDepth;
    BasicTextParser<char> parser(text.data(), static_cast<unsigned>(text.size()));
    int repeat = 1;
    while (!parser.IsAtEnd()) {
        const std::string line = parser.GetLine();
        const std::vector<std::string> tokens = Tokenize(line);
        // In a script, repeat sets the count for the following line. A line "repeat 3" followed by
        // "foo" runs foo three times, and the count then falls back to 1; a blank line in between
        // uses it up.
        if (!tokens.empty() && tokens[0] == "repeat") {
            repeat = tokens.size() > 1 ? std::atoi(tokens[1].c_str()) : 0;
            continue;
        }
        for (int pass = 0; pass < repeat; ++pass)
            ExecuteCommand(line);
        repeat = 1;
    }
    --scriptDepth;
    return true;
}

// ---- Bindings ----

void UIConsole::Bind(std::map<int, Binding>& bindings, const std::string& keyName, const std::string& commandLine,
                     bool toggle)
{
    const int key = GetKeyCodeFromName(keyName);
    // Key code 0 stands for a name that was not recognised, so it is never stored in a map.
    if (key == 0) {
        Print("^gUnknown button '" + keyName + "'");
        return;
    }
    // Creates the entry or reuses the old one. Every field is overwritten, so a rebound toggle
    // starts again with " true". Plain press and toggle bindings share one map, so the later of
    // the two replaces the earlier.
    Binding& binding = bindings[key];
    binding.key = key;
    binding.toggle = toggle;
    binding.toggleState = false;
    binding.commandLine = commandLine;
}

void UIConsole::BindDown(const std::string& keyName, const std::string& commandLine)
{
    Bind(pressBindings, keyName, commandLine, false);
}

void UIConsole::BindUp(const std::string& keyName, const std::string& commandLine)
{
    Bind(releaseBindings, keyName, commandLine, false);
}

void UIConsole::BindToggle(const std::string& keyName, const std::string& commandLine)
{
    Bind(pressBindings, keyName, commandLine, true);
}

const UIConsole::Binding* UIConsole::GetPressBinding(int key) const
{
    const auto found = pressBindings.find(key);
    return found != pressBindings.end() ? &found->second : nullptr;
}

const UIConsole::Binding* UIConsole::GetReleaseBinding(int key) const
{
    const auto found = releaseBindings.find(key);
    return found != releaseBindings.end() ? &found->second : nullptr;
}

bool UIConsole::RunBinding(const InputDevice::ButtonEvent& event)
{
    std::map<int, Binding>& bindings = event.released == 0 ? pressBindings : releaseBindings;
    const auto found = bindings.find(static_cast<int>(event.key));
    if (found == bindings.end())
        return false;
    Binding& binding = found->second;
    // A copy, because the command may replace the binding's own text while it runs.
    std::string line = binding.commandLine;
    if (binding.toggle) {
        line += binding.toggleState ? " false" : " true";
        // Flipped before the command runs, so a command that rebinds this key has the last word on
        // the state. The first press sends " true", the second " false".
        binding.toggleState = !binding.toggleState;
    }
    // The command may rebind the key; the binding is not touched after this.
    ExecuteCommand(line);
    return true;
}

// ---- Completion ----

std::vector<std::string> UIConsole::GetCommandNames() const
{
    std::vector<std::string> names;
    names.reserve(commands.size());
    for (const auto& command : commands)
        names.push_back(command.first);
    return names;
}

bool UIConsole::GetCompletionSource(std::string& token, std::vector<std::string>& entries) const
{
    // After a blank the next word has not begun, so there is no token to complete.
    if (input.empty() || input.back() == ' ')
        return false;
    const std::vector<std::string> tokens = Tokenize(input);
    if (tokens.empty())
        return false;
    token = tokens.back();
    entries = tokens.size() == 1 ? GetCommandNames() : argumentCompletions;
    return true;
}

// Picks the first entry that starts with the token and keeps only the part still to be typed. With
// no match the suffix is empty and the index is 0.
void UIConsole::RecomputeCompletion()
{
    completionSuffix.clear();
    completionIndex = 0;
    std::string token;
    std::vector<std::string> entries;
    if (!GetCompletionSource(token, entries))
        return;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (StartsWithNoCase(entries[i], token)) {
            completionSuffix = entries[i].substr(token.size());
            completionIndex = static_cast<int>(i);
            return;
        }
    }
}

void UIConsole::CycleCompletion(bool forward)
{
    std::string token;
    std::vector<std::string> entries;
    if (!GetCompletionSource(token, entries))
        return;
    const int count = static_cast<int>(entries.size());
    // The entries are gathered afresh on each call and may be fewer than when the index was
    // stored; an index outside the list would also keep the loop below from ending.
    if (count == 0 || completionIndex < 0 || completionIndex >= count)
        return;
    // Stepping back is done by adding count - 1, which avoids a negative remainder. With 5
    // entries, going back from index 0 gives (0 + 4) % 5 = 4.
    const int step = forward ? 1 : count - 1;
    for (int index = (completionIndex + step) % count; index != completionIndex; index = (index + step) % count) {
        if (StartsWithNoCase(entries[static_cast<size_t>(index)], token)) {
            completionSuffix = entries[static_cast<size_t>(index)].substr(token.size());
            completionIndex = index;
            return;
        }
    }
}

// ---- Widget ----

void UIConsole::Update()
{
    if (gEngine != nullptr)
        lastFrame.store(gEngine->GetFrameCount(), std::memory_order_relaxed);
    animationTimer.Update();
    const float elapsed = static_cast<float>(animationTimer.GetElapsedTime());
    if (state == StateOpening) {
        // A step of 16 ms adds 0.032, so at that pace the console is fully open on the 32nd
        // update, where 1.024 is cut to 1.
        openness += kOpenSpeed * elapsed;
        if (openness >= 1.0f) {
            openness = 1.0f;
            state = StateStill;
        }
    } else if (state == StateClosing) {
        openness -= kOpenSpeed * elapsed;
        if (openness <= 0.0f) {
            // Set to exactly 0, because HandleKeyEvent compares openness with 0 before it lets the
            // console open.
            openness = 0.0f;
            state = StateStill;
        }
    }
}

// Cases that break go on to RecomputeCompletion because the input changed. Cycling has to return
// instead, or the recomputation would put the first match back.
void UIConsole::HandleOpenKey(const InputDevice::ButtonEvent& event)
{
    const bool control = event.ctrl != 0;
    switch (static_cast<int>(event.key)) {
    case kKeyEscape:
        input.clear();
        return;
    case kKeyBackspace:
        // Covers the empty input too, on which pop_back would be undefined.
        if (control || input.size() <= 1)
            input.clear();
        else
            input.pop_back();
        break;
    case kKeyTab:
        input += completionSuffix;
        break;
    case kKeyEnter: {
        // The line may run a command that changes the input; it is kept.
        const std::string line = input;
        ExecuteCommand(line);
        // Added after the command has run, so the command does not yet find its own line in the
        // history.
        history.Add(line);
        input.clear();
        break;
    }
    case kKeyAccentGrave:
        state = StateClosing;
        return;
    case kKeyUp:
        if (history.GetCount() == 0)
            return;
        input = history.Previous();
        break;
    case kKeyDown:
        if (history.GetCount() == 0)
            return;
        input = history.Next();
        break;
    case kKeyPageUp:
        scroll += 100.0f;
        return;
    case kKeyPageDown:
        if (control)
            scroll = 0.0f;
        else
            scroll -= 100.0f;
        return;
    case kKeyLeft:
        CycleCompletion(true);
        return;
    case kKeyRight:
        CycleCompletion(false);
        return;
    default: {
        const std::u16string typed = event.GetText();
        if (typed.empty())
            return;
        // Zero-filled and one longer than the event's text length, which leaves room for the
        // terminator.
        char narrow[InputDevice::ButtonEvent::kTextLength + 1] = {};
        LocalizationManager::Instance()->ToChar(typed.c_str(), narrow, sizeof(narrow));
        input += narrow;
        break;
    }
    }
    RecomputeCompletion();
}

bool UIConsole::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (!enabled)
        return false;
    // Only a press on a fully closed, resting console opens it. Openness is still 0 here, so the
    // same press also goes on to the bindings below.
    if (state == StateStill && openness == 0.0f && event.released == 0 && event.key == kKeyAccentGrave)
        state = StateOpening;
    // While the console fades out, keys already belong to the bindings again.
    if (state == StateClosing || openness <= 0.0f)
        return RunBinding(event);
    if (event.released == 0)
        HandleOpenKey(event);
    // An open console also takes key releases without acting on them, so release bindings do not
    // run.
    return true;
}

void UIConsole::Render(GraphicsCanvas& canvas)
{
    if (!enabled)
        return;
    // Held until drawing ends, because the lines are read in place; other threads that print wait
    // meanwhile.
    CriticalSectionLock lock(outputLock);
    if (openness <= 0.0f)
        return;

    canvas.SetDefaultState();
    // Source-alpha blending lets what lies behind show through, which the fade by openness depends
    // on. It is set after the default state so that it holds for the drawing below.
    if (RenderDevice* device = canvas.GetRenderDevice(); device != nullptr) {
        device->SetDepthTestFunction(RenderTestAlways);
        device->SetSourceBlendFactor(RenderBlendSourceAlpha);
        device->SetDestBlendFactor(RenderBlendInverseSourceAlpha);
    }
    const float width = static_cast<float>(canvas.GetWidth());
    const float height = static_cast<float>(canvas.GetHeight());
    canvas.RenderRect(Rect(0.0f, 0.0f, width, height), Color(0.0f, 0.0f, 0.0f, 0.6f * openness));

    const GraphicsFont* graphicsFont = font != nullptr ? font->font : nullptr;
    if (graphicsFont == nullptr)
        return;
    const float size = static_cast<float>(fontSize);
    const auto draw = [&](float x, float y, const std::string& text, const Color& color) {
        canvas.RenderText(static_cast<int>(x), static_cast<int>(y), WithAlpha(color, openness), text.c_str(),
                          graphicsFont, fontSize, GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop, false, 2,
                          RenderFontStyleNormal, false);
    };
    const auto measure = [&](const std::string& text) {
        return static_cast<float>(graphicsFont->GetTextWidth(text, fontSize, RenderFontStyleNormal));
    };

    // Walks from the newest line upwards, with k = 0 directly above the input row. With height
    // 1080, size 16 and no scroll the input sits at y = 1051, the newest line at 1032 and the one
    // before at 1013. Once a line lies wholly above the screen, all older ones do too.
    for (size_t k = 0; k < outputLines.size(); ++k) {
        const float y = (height - 10.0f) - (size + 3.0f) * static_cast<float>(k + 2) + scroll;
        if (y < -size)
            break;
        const auto& [frame, text] = outputLines[outputLines.size() - 1 - k];
        char number[16];
        // The longest int takes 11 characters with its sign, so with the colon and terminator it
        // fits in 16.
        std::snprintf(number, sizeof(number), "%d:", frame);
        draw(10.0f, y, number, kOutputColor);
        draw(measure(number) + 15.0f, y, text, kOutputColor);
    }

    // Leaves out scroll, so the input row stays put while the output moves.
    const float y = (height - 10.0f) - (size + 3.0f);
    const std::string typed = "[ " + input;
    float x = 10.0f;
    draw(x, y, typed, kInputColor);
    x += measure(typed);
    draw(x, y, completionSuffix, kSuffixColor);
    x += measure(completionSuffix);
    draw(x, y, " ]", kInputColor);
}

} // namespace GAME
