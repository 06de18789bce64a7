// VrApp: the one application object. It reads the library's options and the look-and-feel
// settings, opens the display, owns the resources every window shares (visuals, fonts,
// cursors, colours and timings) and runs the event loop.
#pragma once

#include "VrColour.h"
#include "VrEventLoop.h"
#include "VrLockable.h"
#include "VrObject.h"
#include "VrString.h"

#include <cstdint>
#include <memory>
#include <vector>

class QMutex;
class VrCursor;
class VrFont;
class VrPlatform;
class VrRegistry;
class VrRootWindow;
class VrStream;
class VrVisual;
class VrWindow;

class VrApp : public VrLockable, public VrObject {
    VR_DECLARE(VrApp)

public:
    // The application's own message identifiers.
    enum : uint16_t {
        IdQuit = 1,         // MsgCommand, MsgTimeout, MsgSignal or MsgChore: exit (0)
        IdDumpWidgets = 2,  // MsgCommand: print the window tree
        IdHover = 3,        // MsgTimeout: has the pointer left the application's windows?
    };

    // The application's cursors in the order windows and widgets number them; the wait cursor
    // is held apart.
    enum Cursor : int {
        CursorArrow = 0,
        CursorRightArrow,
        CursorText,
        CursorHSplit,
        CursorVSplit,
        CursorXSplit,
        CursorSwap,
        CursorMove,
        CursorZoom,
        CursorDragH,
        CursorDragV,
        CursorDragTLBR,
        CursorDragTRBL,
        CursorDndCopy,
        CursorDndMove,
        CursorDndLink,
        CursorCross,
        CursorCornerTR,
        CursorCornerTL,
        CursorCornerBR,
        CursorCornerBL,
        CursorHelp,
        CursorHand,
        CursorRotate,
        CursorCount,  // 24, with the wait cursor 25
    };

    VrApp(const char* applicationName = "Application", const char* vendorName = "ZeltDefault");
    ~VrApp() override;
    VrApp(const VrApp&) = delete;
    VrApp& operator=(const VrApp&) = delete;

    // The application object, or null.
    static VrApp* instance();
    // "-tracelevel": from 1 on, every message the loop hands to a window is printed.
    static int traceLevel();

    // Guards the settings store against other threads.
    void lock() override;
    void unlock() override;

    virtual void dispatchMessage(VrNativeEvent& event);
    virtual bool nextEvent(VrNativeEvent& event, bool blocking);
    virtual VrEventLoop* eventLoop() const;
    virtual void create();
    virtual void destroy();
    virtual void detach();
    // Takes the library's options out of argv (argc follows), reads the settings and, when
    // connect is true, opens the display. Bad options end the program with exit code 1.
    virtual void init(int& argc, char** argv, bool connect = true);
    // "-tracelevel" and "-maxcolors", which init takes out of argv with their values.
    static bool isApplicationOption(const char* word);
    // Reports on standard error, with the hint to "-help", each word after argv[0] that looks
    // like an option and that neither the library nor programOption (may be null) knows; the
    // program goes on. Answers how many were reported.
    int reportUnknownOptions(int argc, char** argv, bool (*programOption)(const char*) = nullptr) const;
    // Writes the settings, then stops every running loop with the code.
    virtual void exit(int code);

    int run();
    bool runPending();
    int runModal(VrWindow* window);
    int runWhileShown(VrWindow* window);
    void stop(int code);
    void endModal(VrWindow* window, int code);

    VrTimer* addTimeout(VrObject* target, uint16_t message, uint32_t milliseconds, void* data = nullptr);
    void removeTimeout(VrObject* target, uint16_t message);
    bool hasTimeout(VrObject* target, uint16_t message) const;
    VrChore* addChore(VrObject* target, uint16_t message, void* data = nullptr);
    void removeChore(VrObject* target, uint16_t message);
    void post(VrObject* sender, VrObject* target, VrSelector selector, void* data = nullptr);
    void refresh();

    void beep();
    void errorBeep();
    void beginWaitCursor();
    void endWaitCursor();
    int waitCursorCount() const { return waitCursorNesting; }
    // A data type number for the name (0 while the display is closed).
    uint16_t registerDragType(const char* name);
    VrWindow* findWindowAt(int rootX, int rootY) const;
    // Run when the application is destroyed, last added first.
    using CleanupFunction = void (*)(void* argument);
    void addCleanup(CleanupFunction function, void* argument);
    void dumpWidgets() const;

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    // Settings.
    uint32_t getTypingSpeed() const { return typingSpeed; }
    uint32_t getClickSpeed() const { return clickSpeed; }
    uint32_t getScrollSpeed() const { return scrollSpeed; }
    uint32_t getScrollDelay() const { return scrollDelay; }
    uint32_t getBlinkSpeed() const { return blinkSpeed; }
    uint32_t getAnimSpeed() const { return animSpeed; }
    uint32_t getMenuPause() const { return menuPause; }
    uint32_t getTipPause() const { return tipPause; }
    uint32_t getTipTime() const { return tipTime; }
    int32_t getDragDelta() const { return dragDelta; }
    // The pointer of a drag over a window that would take it with the action (a window's
    // DragCopy to DragPrivate; anything else is the refused form), made on first use.
    VrCursor* getDragFeedbackCursor(uint32_t action) const;
    int32_t getWheelLines() const { return wheelLines; }
    uint32_t getBorderColor() const { return borderColor; }
    uint32_t getBaseColor() const { return baseColor; }
    uint32_t getHiliteColor() const { return hiliteColor; }
    uint32_t getShadowColor() const { return shadowColor; }
    uint32_t getBackColor() const { return backColor; }
    uint32_t getForeColor() const { return foreColor; }
    uint32_t getSelForeColor() const { return selForeColor; }
    uint32_t getSelBackColor() const { return selBackColor; }
    uint32_t getTipForeColor() const { return tipForeColor; }
    uint32_t getTipBackColor() const { return tipBackColor; }
    uint32_t getSelMenuTextColor() const { return selMenuTextColor; }
    uint32_t getSelMenuBackColor() const { return selMenuBackColor; }
    uint32_t getMaxColors() const { return maxColors; }
    void setTypingSpeed(uint32_t value) { typingSpeed = value; }
    void setClickSpeed(uint32_t value) { clickSpeed = value; }
    void setScrollSpeed(uint32_t value) { scrollSpeed = value; }
    void setScrollDelay(uint32_t value) { scrollDelay = value; }
    void setBlinkSpeed(uint32_t value) { blinkSpeed = value; }
    void setAnimSpeed(uint32_t value) { animSpeed = value; }
    void setMenuPause(uint32_t value) { menuPause = value; }
    void setTipPause(uint32_t value) { tipPause = value; }
    void setTipTime(uint32_t value) { tipTime = value; }
    void setDragDelta(int32_t value) { dragDelta = value; }
    void setWheelLines(int32_t value) { wheelLines = value; }
    void setBorderColor(uint32_t value) { borderColor = value; }
    void setBaseColor(uint32_t value) { baseColor = value; }
    void setHiliteColor(uint32_t value) { hiliteColor = value; }
    void setShadowColor(uint32_t value) { shadowColor = value; }
    void setBackColor(uint32_t value) { backColor = value; }
    void setForeColor(uint32_t value) { foreColor = value; }
    void setSelForeColor(uint32_t value) { selForeColor = value; }
    void setSelBackColor(uint32_t value) { selBackColor = value; }
    void setTipForeColor(uint32_t value) { tipForeColor = value; }
    void setTipBackColor(uint32_t value) { tipBackColor = value; }
    void setSelMenuTextColor(uint32_t value) { selMenuTextColor = value; }
    void setSelMenuBackColor(uint32_t value) { selMenuBackColor = value; }

    const VrString& getDisplayName() const { return displayName; }
    VrRegistry& reg() const { return *registry; }
    // How window managers and task bars group and label the application's windows (WM_CLASS):
    // the instance is the application's name, the class that name with a capital first letter.
    VrString windowInstanceName() const;
    VrString windowClassName() const;
    VrVisual* getMonoVisual() const { return monoVisual; }
    VrVisual* getDefaultVisual() const { return defaultVisual; }
    VrFont* getNormalFont() const { return normalFont; }
    VrFont* getStockFont() const { return stockFont; }
    // Makes the font the normal font; the application owns it from then on.
    void setNormalFont(VrFont* font);
    VrCursor* getWaitCursor() const { return waitCursor; }
    // The cursor, made on the first call after create.
    VrCursor* getCursor(int which) const;
    VrRootWindow* getRootWindow() const;
    int getArgc() const { return argCount; }
    char** getArgv() const { return argVector; }

    bool isDisplayOpen() const { return displayOpen; }
    // The window system connection while the display is open (null otherwise).
    VrPlatform* platform() const { return connection.get(); }
    uint16_t deleteType() const { return typeDelete; }

private:
    int32_t onQuit(VrObject* sender, VrSelector selector, void* data);
    int32_t onDumpWidgets(VrObject* sender, VrSelector selector, void* data);
    int32_t onHover(VrObject* sender, VrSelector selector, void* data);

    void parseOptions(int& argc, char** argv);
    void readSettings();
    void describeSystemFont();
    void openDisplay();
    void closeDisplay();
    void makeCursors();
    void setWaitCursorEverywhere(bool waiting);

    std::unique_ptr<VrEventLoop> loop;
    VrString displayName = ":0.0";
    std::unique_ptr<VrRegistry> registry;
    VrVisual* monoVisual = nullptr;
    VrVisual* defaultVisual = nullptr;
    VrFont* normalFont = nullptr;
    VrFont* stockFont = nullptr;
    uint32_t maxColors = 125;
    bool maxColorsFromCommandLine = false;

    uint32_t typingSpeed = 1000;
    uint32_t clickSpeed = 400;
    uint32_t scrollSpeed = 80;
    uint32_t scrollDelay = 600;
    uint32_t blinkSpeed = 500;
    uint32_t animSpeed = 10;
    uint32_t menuPause = 400;
    uint32_t tipPause = 800;
    uint32_t tipTime = 3000;
    int32_t dragDelta = 6;
    int32_t wheelLines = 10;
    uint32_t borderColor = makeColour(0, 0, 0);
    uint32_t baseColor = makeColour(212, 208, 200);
    uint32_t hiliteColor = makeHiliteColor(baseColor);
    uint32_t shadowColor = makeShadowColor(baseColor);
    uint32_t backColor = makeColour(255, 255, 255);
    uint32_t foreColor = makeColour(0, 0, 0);
    uint32_t selForeColor = makeColour(255, 255, 255);
    uint32_t selBackColor = makeColour(10, 36, 106);
    uint32_t tipForeColor = makeColour(0, 0, 0);
    uint32_t tipBackColor = makeColour(255, 255, 225);
    uint32_t selMenuTextColor = makeColour(255, 255, 255);
    uint32_t selMenuBackColor = makeColour(10, 36, 106);

    VrCursor* waitCursor = nullptr;
    VrCursor* cursors[CursorCount] = {};
    VrCursor* dragFeedback[4] = {};
    // Between create and detach or destroy: cursors asked for are made on the spot.
    bool cursorsLive = false;
    int waitCursorNesting = 0;

    int argCount = 0;
    char** argVector = nullptr;

    bool displayOpen = false;
    std::unique_ptr<VrPlatform> connection;
    struct Cleanup {
        CleanupFunction function;
        void* argument;
    };
    std::vector<Cleanup> cleanups;
    uint16_t typeDelete = 0;
    std::unique_ptr<QMutex> settingsMutex;
};
