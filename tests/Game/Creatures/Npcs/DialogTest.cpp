/*
 * Checks when a spoken line ends and which line a dialog pack chooses, using packs spawned from
 * records and a sound backend whose samples the test ends by hand. Silent lines are timed by the
 * milliseconds passed to Update, so their end can be pinned exactly. A voiced line ends only after
 * its sample has ended on the backend and the sound manager has been updated. The pack tests write
 * their records first, mount them, spawn the pack and destroy it themselves at the end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundInstance.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Triggers/CallbackFunctor.h"
#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/MerchantDialogPak.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/RecordingAudioBackend.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

namespace GAME {
namespace {

// Counts its calls; owned by the test.
class CountingCallback : public VoidCallbackFunctor
{
public:
    void Call(Trigger*) override { ++calls; }
    // Does nothing because the callbacks in these tests are locals on the stack; a Release that
    // deleted the object would free memory that was never allocated.
    void Release() override {}
    int calls = 0;
};

// Lines and packs over a headless engine whose sound manager plays on the
// recording backend: "Voice.wav" is a real voice, "Junk.wav" no sound.
class DialogTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        ASSERT_TRUE(engine.Start());
        engine.WriteFile("Voice.wav", WriteWav(ToneSignal(440.0, 22050, 2205, 1, 0.5), 1, 22050));
        const std::string junk = "not a sound";
        engine.WriteFile("Junk.wav", std::vector<uint8_t>(junk.begin(), junk.end()));
    }
    SoundManager& Sounds() { return *gEngine->GetSoundManager(); }
    // The cast is unchecked, so it holds only while the sound manager really runs on the recording
    // backend.
    RecordingAudioBackend& Backend() { return *static_cast<RecordingAudioBackend*>(Sounds().GetBackend()); }

    // The tags of the lines a pack says, one conversation each.
    static std::vector<std::string> Said(DialogPak& pack, int times)
    {
        std::vector<std::string> said;
        for (int i = 0; i < times; ++i) {
            pack.Speak2D(nullptr, nullptr);
            // The dash stands for a conversation that left no current line. It must differ from
            // the empty string, which is the tag of a line that has a sound but no text.
            said.push_back(pack.GetCurrentDialog() != nullptr ? pack.GetCurrentDialog()->GetTextTag() : "-");
        }
        return said;
    }

    AnimationEngine engine;
};

// A voiced line speaks for its sound's length and ends when the sound does;
// a line whose voice cannot play, like one without a voice, is silent and
// ends after 5000 ms. The completion runs once.
TEST_F(DialogTest, AVoicedLineEndsWithItsSoundAndASilentOneAfterFiveSeconds)
{
    Dialog voiced;
    voiced.SetTextTag("tagHello");
    voiced.SetAudioFile("Voice.wav");
    voiced.SetVolume(0.5f);
    CountingCallback done;
    voiced.Speak2D(nullptr, &done);
    EXPECT_TRUE(voiced.IsSpeaking());
    EXPECT_TRUE(voiced.HasBeenPlayed());
    EXPECT_EQ(voiced.GetPlaybackTime(), Backend().lengthMs);
    EXPECT_EQ(voiced.GetSound().volumeSet, Dialog::kVoiceCategory);
    voiced.Speak2D(nullptr, &done); // already speaking: ignored
    EXPECT_EQ(Backend().Count("StartSample"), 1);
    // 100000 ms is far past the 5000 ms that end a silent line, so elapsed time alone must not
    // finish a voiced one.
    voiced.Update(100000);
    EXPECT_EQ(done.calls, 0) << "the sound still plays";
    const SoundInstance* playing = Sounds().FindInstance(voiced.GetSound().soundId);
    ASSERT_NE(playing, nullptr);
    // The order matters: the backend ends the sample, the sound manager's update takes notice, and
    // only then can the line find its sound over. The second line update would expose a callback
    // that runs twice.
    Backend().End(playing->sample);
    Sounds().Update(nullptr);
    voiced.Update(16);
    voiced.Update(16);
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(voiced.IsSpeaking());

    // The two ways to be silent: a file that exists but holds no sound, and no file name at all.
    for (const char* file : {"Junk.wav", ""}) {
        SCOPED_TRACE(file);
        Dialog silent;
        silent.SetAudioFile(file);
        CountingCallback ended;
        silent.Speak2D(nullptr, &ended);
        EXPECT_FALSE(silent.IsSpeaking());
        EXPECT_EQ(silent.GetPlaybackTime(), -1);
        // 4999 + 1 reaches 5000 exactly, so the line has to end on the second update. The third
        // one must leave the count at 1.
        silent.Update(4999);
        EXPECT_EQ(ended.calls, 0);
        silent.Update(1);
        silent.Update(1);
        EXPECT_EQ(ended.calls, 1);
        silent.Reset();
        EXPECT_FALSE(silent.HasBeenPlayed());
    }
}

// Which line an NPC's pack says at each conversation.
TEST_F(DialogTest, AnNpcPackSaysItsDefaultThenItsLinesThenItsIrritation)
{
    records.Record("Records/Dialog/OnlyOne.dbr", {{"dialogTextTag1", std::string("tagOne")}});
    records.Record("Records/Dialog/Irritable.dbr", {{"defaultDialogTextTag", std::string("tagHi")},
                                                    {"dialogTextTag1", std::string("tagA")},
                                                    {"dialogTextTag2", std::string("tagB")},
                                                    {"dialogSoundFile3", std::string("Junk.wav")},
                                                    {"irritationDialogTextTag", std::string("tagGoAway")},
                                                    {"irritationRoundTrips", 1},
                                                    {"sequential", true},
                                                    {"shortGreetingTimerTime", 4},
                                                    {"resetDistance", 6.0f}});
    Mount();
    EXPECT_EQ(NpcDialogPak::Spawn("Records/Dialog/Missing.dbr"), nullptr);

    NpcDialogPak* one = NpcDialogPak::Spawn("Records/Dialog/OnlyOne.dbr");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetPrimaryDialog(), one->GetDefaultDialog()) << "the only line becomes the default";
    EXPECT_EQ(Said(*one, 3), (std::vector<std::string>{"tagOne", "tagOne", "tagOne"}));
    NpcDialogPak::Destroy(one);

    NpcDialogPak* pack = NpcDialogPak::Spawn("Records/Dialog/Irritable.dbr");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetShortGreetingTime(), 4);
    EXPECT_FLOAT_EQ(pack->GetResetDistance(), 6.0f);
    // The six conversations in order: the default, the lines tagA and tagB, then the third line,
    // which has only a sound and so an empty tag. That completes the one round trip allowed by
    // irritationRoundTrips, and from the fifth on the irritation line repeats.
    EXPECT_EQ(Said(*pack, 6), (std::vector<std::string>{"tagHi", "tagA", "tagB", "", "tagGoAway", "tagGoAway"}));
    EXPECT_TRUE(pack->IsIrritated());
    pack->ResetIrritation();
    EXPECT_FALSE(pack->IsIrritated());
    // After the reset the sequence starts over at the first numbered line, so irritation comes at
    // the fourth conversation here instead of the fifth.
    EXPECT_EQ(Said(*pack, 4), (std::vector<std::string>{"tagA", "tagB", "", "tagGoAway"}))
            << "the default is not said again without replayDefaultDialog";
    NpcDialogPak::Destroy(pack);
}

// Speaking a pack again stops the line still being said and tells its
// caller; the new caller hears when the new line ends.
TEST_F(DialogTest, SpeakingAgainStopsTheLastLineAndCallsItsCaller)
{
    records.Record("Records/Dialog/Two.dbr",
                   {{"defaultDialogSoundFile", std::string("Voice.wav")}, {"dialogTextTag1", std::string("tagA")}});
    Mount();
    NpcDialogPak* pack = NpcDialogPak::Spawn("Records/Dialog/Two.dbr");
    ASSERT_NE(pack, nullptr);
    CountingCallback first;
    CountingCallback second;
    pack->Speak2D(nullptr, &first);
    EXPECT_TRUE(pack->IsSpeaking());
    // The default line is voiced and its sample has not been ended, so this call interrupts it.
    // The first caller is told during the call, before further time passes.
    pack->Speak2D(nullptr, &second);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(pack->GetCurrentDialog()->GetTextTag(), "tagA");
    // tagA has no voice, so the silent limit of 5000 ms ends it in one step.
    pack->Update(5000);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(pack->GetCurrentDialog(), nullptr);
    pack->Stop();
    EXPECT_EQ(second.calls, 1) << "a finished line is not finished again";
    NpcDialogPak::Destroy(pack);
}

// A merchant's mode picks the group: the greeting even when said before,
// short falling back to long, and no goodbye line means silence.
TEST_F(DialogTest, AMerchantsModePicksTheGroupWithItsFallbacks)
{
    // The long group has only its second slot filled and there are no short or goodbye lines, so
    // the cases below also cover an empty first slot and two empty groups.
    records.Record("Records/Dialog/Merchant.dbr", {{"globalDialogTextTag1", std::string("tagWelcome")},
                                                   {"longDialogTextTag2", std::string("tagLong")},
                                                   {"shortGreetingTimerTime", 7}});
    Mount();
    MerchantDialogPak* pack = MerchantDialogPak::Spawn("Records/Dialog/Merchant.dbr");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetShortGreetingTime(), 7);
    EXPECT_EQ(pack->GetPrimaryDialog(), nullptr);
    const struct
    {
        int32_t mode;
        std::vector<std::string> said;
    } cases[] = {
        {MerchantDialogPak::ModeGreeting, {"tagWelcome", "tagWelcome"}},
        {MerchantDialogPak::ModeShort, {"tagLong", "tagLong"}},
        {MerchantDialogPak::ModeLong, {"tagLong"}},
        {MerchantDialogPak::ModeGoodbye, {"-", "-"}},
    };
    // The cases share one pack and run in order. The length of the expected list is also the
    // number of conversations held, so a list of two checks that the group repeats.
    for (const auto& c : cases) {
        pack->SetMode(c.mode);
        EXPECT_EQ(Said(*pack, static_cast<int>(c.said.size())), c.said) << c.mode;
    }
    // The last mode was goodbye, which has no line, so the pack reports 0; a silent line of its
    // own reports -1.
    EXPECT_EQ(pack->GetPlaybackTime(), 0);
    MerchantDialogPak::Destroy(pack);
}

} // namespace
} // namespace GAME
