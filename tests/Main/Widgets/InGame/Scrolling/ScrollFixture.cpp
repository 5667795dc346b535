/*
 * Registers the textures and records of a complete scroll window and then starts the engine. The
 * records link downwards, from window to bar and from bar to track, thumb and buttons. AddRecords
 * runs after these and before Start, so a derived fixture can add its own records in time.
 */
#include "ScrollFixture.h"

namespace GAME {

void ScrollFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(WidgetFixture::SetUp());
    Texture("InGameUI/scroll/TrackEnd.tex", 16, 8);
    Texture("InGameUI/scroll/TrackMiddle.tex", 16, 8);
    Texture("InGameUI/scroll/ThumbEnd.tex", 16, 4);
    Texture("InGameUI/scroll/ThumbMiddle.tex", 16, 4);
    Texture("InGameUI/scroll/Button.tex", 16, 16);
    records.Record(kTrack, {Text("firstEndTexture", "InGameUI/scroll/TrackEnd.tex"),
                            Text("middleTexture", "InGameUI/scroll/TrackMiddle.tex"),
                            Text("lastEndTexture", "InGameUI/scroll/TrackEnd.tex")});
    records.Record(kThumb, {Text("firstEndTexture", "InGameUI/scroll/ThumbEnd.tex"),
                            Text("middleTexture", "InGameUI/scroll/ThumbMiddle.tex"),
                            Text("lastEndTexture", "InGameUI/scroll/ThumbEnd.tex")});
    // Both buttons are 16 high, which leaves 200 - 16 - 16 = 168 for the thumb.
    for (const char* button : {"Records/UI/Scroll/Up.dbr", "Records/UI/Scroll/Down.dbr"})
        records.Record(button, {Text("bitmapNameUp", "InGameUI/scroll/Button.tex"),
                                Text("bitmapNameDown", "InGameUI/scroll/Button.tex")});
    records.Record(kBar, {Text("scrollTrack", kTrack), Text("scrollBar", kThumb),
                          Text("upButton", "Records/UI/Scroll/Up.dbr"), Text("downButton", "Records/UI/Scroll/Down.dbr")});
    // The width includes the bar: 200 for the content and 16 for the bar.
    records.Record(kWindow,
                   {Text("verticalScrollbar", kBar), {"positionX", 10}, {"positionY", 20}, {"width", 216}, {"height", 200}});
    AddRecords();
    ASSERT_NO_FATAL_FAILURE(Start());
}

} // namespace GAME
