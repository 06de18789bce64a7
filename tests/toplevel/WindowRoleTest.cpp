// What each kind of shell tells the window manager it is, as another client reads it from
// _NET_WM_WINDOW_TYPE: top and main windows are normal ones, other shells dialogs, pop-ups and
// menu panes pop-up menus.
#include "ToplevelFixture.h"

#include "VrMainWindow.h"
#include "VrMenuPane.h"

#include <cstdio>
#include <functional>

namespace {

// Reads the window type back through xprop, a separate client, so the check covers what the X
// server holds and not the toolkit's own state. Each table row pairs a factory with the expected
// atom name, and the test creates, queries and deletes one window per row. No window manager is
// started, since the property sits on the window itself.
struct RoleCase {
    const char* kind;
    std::function<VrWindow*(VrApp*, VrWindow* owner)> make;
    const char* windowType;
};

// The longest result, "0x" with sixteen digits and the null, takes 19 of the 32 characters. Handle
// 42 gives "0x2a".
std::string hexId(VrId::Handle handle)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(handle));
    return text;
}

class WindowRoleTest : public ToplevelTest {};

TEST_F(WindowRoleTest, EachKindOfShellNamesItsRole)
{
    const RoleCase cases[] = {
        {"top window", [](VrApp* app, VrWindow*) { return new VrTopWindow(app, "top"); },
         "_NET_WM_WINDOW_TYPE_NORMAL"},
        {"main window", [](VrApp* app, VrWindow*) { return new VrMainWindow(app, "main"); },
         "_NET_WM_WINDOW_TYPE_NORMAL"},
        {"shell", [](VrApp* app, VrWindow*) { return new VrShell(app, 0, 0, 0, 40, 30); },
         "_NET_WM_WINDOW_TYPE_DIALOG"},
        {"owned shell", [](VrApp*, VrWindow* owner) { return new VrShell(owner, 0, 0, 0, 40, 30); },
         "_NET_WM_WINDOW_TYPE_DIALOG"},
        {"pop-up", [](VrApp*, VrWindow* owner) { return new VrPopup(owner, 0, 0, 0, 40, 30); },
         "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
        {"menu pane", [](VrApp*, VrWindow* owner) { return new VrMenuPane(owner); },
         "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
    };
    // Rows that take an owner share this one, so it is deleted after the loop.
    auto* owner = new VrMainWindow(app.get(), "owner", nullptr, nullptr, DecorAll, 0, 0, 100, 100);
    owner->create();
    for (const RoleCase& each : cases) {
        VrWindow* window = each.make(app.get(), owner);
        window->create();
        std::string type = commandOutput("xprop -id " + hexId(window->id()) + " _NET_WM_WINDOW_TYPE");
        // The "= " before and the newline after pin the whole value, so a window listing a second
        // type fails too.
        EXPECT_NE(type.find(std::string("= ") + each.windowType + "\n"), std::string::npos) << each.kind << ": " << type;
        delete window;
    }
    delete owner;
}

} // namespace
