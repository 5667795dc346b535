#pragma once

#include "Main/Widgets/InGame/WidgetFixture.h"

namespace GAME {

// The widget fixture's engine with the records of a scroll window 200 wide
// (without its 16-wide bar) and 200 high at (10, 20). The track's ends are 8
// high, the thumb's 4, the buttons 16 × 16, so the thumb travels in 168
// pixels. Started by SetUp.
class ScrollFixture : public WidgetFixture
{
protected:
    static constexpr const char* kWindow = "Records/UI/Scroll/Window.dbr";
    static constexpr const char* kTrack = "Records/UI/Scroll/Track.dbr";
    static constexpr const char* kThumb = "Records/UI/Scroll/Thumb.dbr";
    static constexpr const char* kBar = "Records/UI/Scroll/Bar.dbr";

    void SetUp() override;
    // Records of the test's own, written before the engine starts.
    virtual void AddRecords() {}
};

} // namespace GAME
