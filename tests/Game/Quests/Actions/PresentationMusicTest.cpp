// The quest's music actions on the real jukebox, its sound on the recording
// audio backend.

#include <gtest/gtest.h>

#include "Engine/Audio/EventMusicSession.h"
#include "Engine/Audio/MusicSession.h"
#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/JukeboxFixture.h"
#include "Game/Quests/Triggers/QuestActions.h"

namespace GAME {
namespace {

// Actions are built and fired directly here, without a quest file or trigger. They reach the same
// jukebox that Box returns, and Run lets its time pass.
class PresentationMusicTest : public JukeboxFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(JukeboxFixture::SetUp());
        // The two records differ in class: the town's is an ordinary music session, the ambush's
        // an event session.
        records.Record("Records/Music/Town.dbr", {Text("Class", "MusicSession"), Text("Drone", "town.mp3")});
        records.Record("Records/Music/Ambush.dbr", {Text("Class", "EventMusicSession"), Text("eventMusicName", "ambush.mp3"),
                                                    Real("AmbientFadeTime", 2.0f)});
        Mount();
    }
};

TEST_F(PresentationMusicTest, QuestMusicLoadsPlaylistsFadesAndEndsEventMusicOverItsSeconds)
{
    Box().StartMusic();
    Action_LoadMusicPlaylist music(1);
    music.SetPlaylist("Records/Music/Town.dbr");
    music.Fire(0, false);
    // The jukebox takes up the requested playlist while it runs, so the session is looked for only
    // after this.
    Run(500);
    ASSERT_NE(Box().GetMusicSession(), nullptr);
    EXPECT_EQ(Box().GetMusicSession()->GetRecordName(), "Records/Music/Town.dbr");

    Action_FadeOutMusic fadeOut(2);
    fadeOut.Fire(0, false);
    EXPECT_TRUE(Box().IsMusicFadedOut());
    // Read with no Run after the firing, so the level is still just one below the full 5000.
    EXPECT_EQ(Box().GetMusicFadeLevel(), 4999) << "5000 ms";
    Action_FadeInMusic fadeIn(3);
    fadeIn.Fire(0, false);
    EXPECT_FALSE(Box().IsMusicFadedOut());

    Action_LoadEventMusic event(4);
    event.SetPlaylist("Records/Music/Ambush.dbr");
    event.Fire(0, false);
    ASSERT_NE(Box().GetEventMusic(), nullptr);
    Action_FadeOutEventMusic end(5);
    // The fade lasts 1500 ms: after 1000 ms the event music must still be there, and after 1000 +
    // 600 = 1600 ms it must be gone.
    end.SetTimeInSecs(1.5f);
    end.Fire(0, false);
    Run(1000);
    EXPECT_NE(Box().GetEventMusic(), nullptr) << "1.5 s are 1500 ms";
    Run(600);
    EXPECT_EQ(Box().GetEventMusic(), nullptr);

    // Only the pending name is checked and no Run follows, so the playlist needs no record in
    // SetUp.
    Action_LoadAmbientPlaylist ambient(6);
    ambient.SetPlaylist("Records/Ambient/Forest.dbr");
    ambient.Fire(0, false);
    EXPECT_EQ(Box().GetPendingAmbientName(), "Records/Ambient/Forest.dbr") << "waits for the jukebox's delay";
}

} // namespace
} // namespace GAME
