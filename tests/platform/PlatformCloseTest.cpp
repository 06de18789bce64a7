// Closing a connection leaves nothing of it behind in the client libraries: a later
// connection at the same address must not inherit a freed record of the old one.
#include "PlatformFixture.h"

#include "platform/VrGraphics.h"
#include "platform/VrNativeFont.h"

#include <X11/Xlib.h>

// libXrender's list of the displays it has records for (its private header's layout); the
// list is what a later display at a reused address is looked up in.
struct XRenderExtDisplayRecord {
    XRenderExtDisplayRecord* next;
    Display* display;
};
struct XRenderExtRecords {
    XRenderExtDisplayRecord* head;
    XRenderExtDisplayRecord* cur;
    int ndisplays;
};
extern "C" XRenderExtRecords XRenderExtensionInfo;

namespace {

int renderRecords()
{
    return XRenderExtensionInfo.ndisplays;
}

TEST_F(PlatformTest, AConnectionThatDrewTextLeavesNoRenderRecordWhenItCloses)
{
    const int before = renderRecords();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::string failure;
        std::unique_ptr<VrPlatform> second = VrPlatform::connect(nullptr, failure);
        ASSERT_TRUE(second) << failure;
        {
            // A closed font stays in Xft's cache until the display closes.
            VrFontRequest request;
            request.pixelSize = 13;
            std::unique_ptr<VrNativeFont> font = second->graphics().openFont(request);
            ASSERT_TRUE(font);
            EXPECT_GT(font->textWidth("glyphs", 6), 0);
        }
        second.reset();
        EXPECT_EQ(renderRecords(), before);
    }
}

} // namespace
