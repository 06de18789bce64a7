// VrApp: options, settings, the display and the shared resources; the run operations go to
// the event loop.
#include "VrApp.h"

#include "QMutex.h"
#include "QTrans.h"
#include "VrCursor.h"
#include "VrEventTranslator.h"
#include "VrFont.h"
#include "VrOutput.h"
#include "VrProcess.h"
#include "VrRegistry.h"
#include "VrRootWindow.h"
#include "VrSignalWatcher.h"
#include "VrStream.h"
#include "VrVisual.h"
#include "VrWindow.h"
#include "platform/VrNativeWindow.h"
#include "platform/VrPlatform.h"
#include "platform/VrSelection.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

VR_MESSAGE_MAP(VrApp) = {
    VR_MAP(MsgCommand, VrApp::IdQuit, &VrApp::onQuit),
    VR_MAP(MsgTimeout, VrApp::IdQuit, &VrApp::onQuit),
    VR_MAP(MsgSignal, VrApp::IdQuit, &VrApp::onQuit),
    VR_MAP(MsgChore, VrApp::IdQuit, &VrApp::onQuit),
    VR_MAP(MsgCommand, VrApp::IdDumpWidgets, &VrApp::onDumpWidgets),
    VR_MAP(MsgTimeout, VrApp::IdHover, &VrApp::onHover),
};

VR_IMPLEMENT_MAP(VrApp, VrObject, VrClassRecord::Singleton)

namespace {

VrApp* currentApp = nullptr;
int currentTraceLevel = 0;

constexpr const char* Section = "SETTINGS";
constexpr uint32_t HoverCheckMs = 200;

// A decimal number with nothing before or after it; signs are refused.
bool parseUnsigned(const char* text, unsigned long& value)
{
    if (!text || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoul(text, &end, 10);
    return errno == 0 && *end == '\0' && value <= 0xFFFFFFFFul;
}

[[noreturn]] void endWithCode(int code)
{
    if (VrProcess::instance())
        VrProcess::exit(code);
    std::exit(code);
}

} // namespace

VrApp* VrApp::instance()
{
    return currentApp;
}

int VrApp::traceLevel()
{
    return currentTraceLevel;
}

VrApp::VrApp(const char* applicationName, const char* vendorName)
{
    if (currentApp)
        fatalError("Warning: Trying to construct multiple application objects.\n");
    currentApp = this;
    settingsMutex = std::make_unique<QMutex>();
    registry = std::make_unique<VrRegistry>(applicationName, vendorName);
    loop = std::make_unique<VrEventLoop>(this);
    monoVisual = new VrVisual(this, VisualMonochrome, 32);
    defaultVisual = new VrVisual(this, 0, 32);
    makeCursors();
    loop->setRootWindow(new VrRootWindow(this, defaultVisual));
    VrSettings::setApplicationLock(this);
    // Console events (SIGINT, SIGTERM, SIGHUP) arrive on the watcher's thread: post the quit.
    VrSignalWatcher::setQuitHook([this](int) { loop->post(this, this, vrSelector(MsgCommand, IdQuit)); });
    // The user's mouse setting: "1" swaps the buttons for the left hand.
    VrProcess::setHandednessSource([this]() -> int {
        const char* swap = registry->readStringEntry("Control Panel\\Mouse", "SwapMouseButtons");
        if (!swap)
            return VrProcess::HandednessUnknown;
        return *swap == '1' ? VrProcess::LeftHanded : VrProcess::RightHanded;
    });
}

VrApp::~VrApp()
{
    VrSignalWatcher::setQuitHook(nullptr);
    VrProcess::setHandednessSource(nullptr);
    QTrans::setMissingTranslationWarnings(false);
    VrSettings::setApplicationLock(nullptr);
    while (!cleanups.empty()) {
        Cleanup cleanup = cleanups.back();
        cleanups.pop_back();
        cleanup.function(cleanup.argument);
    }
    // Windows first: they still use the loop, the visuals and the cursors while they go.
    VrWindow* root = loop->rootWindow();
    loop->setRootWindow(nullptr);
    delete root;
    if (normalFont != stockFont)
        delete normalFont;
    delete stockFont;
    normalFont = stockFont = nullptr;
    delete waitCursor;
    for (VrCursor*& cursor : cursors) {
        delete cursor;
        cursor = nullptr;
    }
    for (VrCursor*& cursor : dragFeedback) {
        delete cursor;
        cursor = nullptr;
    }
    delete monoVisual;
    delete defaultVisual;
    monoVisual = defaultVisual = nullptr;
    loop->setEventSource(nullptr);
    closeDisplay();
    loop.reset();
    currentApp = nullptr;
}

void VrApp::lock()
{
    settingsMutex->lock();
}

void VrApp::unlock()
{
    settingsMutex->unlock();
}

void VrApp::makeCursors()
{
    waitCursor = new VrCursor(this, CursorStockWait);
    cursors[CursorArrow] = new VrCursor(this, CursorStockArrow);
    cursors[CursorRightArrow] = new VrCursor(this, CursorStockRightArrow);
    cursors[CursorText] = new VrCursor(this, CursorStockText);
    static_assert(CursorCount - CursorHSplit == VrCursor::BuiltinCount);
    for (int which = 0; which < VrCursor::BuiltinCount; which++)
        cursors[CursorHSplit + which] = VrCursor::makeBuiltin(this, which);
    static_assert(std::extent_v<decltype(dragFeedback)> == VrCursor::DragFeedbackCount);
    for (int form = 0; form < VrCursor::DragFeedbackCount; form++)
        dragFeedback[form] = VrCursor::makeDragFeedback(this, form);
}

VrCursor* VrApp::getCursor(int which) const
{
    if (which < 0 || which >= CursorCount)
        return nullptr;
    // Most cursors are never shown in a run, and making one costs its image and a server
    // cursor: they are made on the first call that asks for them.
    if (cursorsLive && !cursors[which]->id())
        cursors[which]->create();
    return cursors[which];
}

VrCursor* VrApp::getDragFeedbackCursor(uint32_t action) const
{
    int form = VrCursor::DragFeedbackRefused;
    switch (action) {
    case VrWindow::DragCopy:
    case VrWindow::DragPrivate:
        form = VrCursor::DragFeedbackCopy;
        break;
    case VrWindow::DragMove:
        form = VrCursor::DragFeedbackMove;
        break;
    case VrWindow::DragLink:
        form = VrCursor::DragFeedbackLink;
        break;
    default:
        break;
    }
    if (cursorsLive && !dragFeedback[form]->id())
        dragFeedback[form]->create();
    return dragFeedback[form];
}

VrRootWindow* VrApp::getRootWindow() const
{
    return static_cast<VrRootWindow*>(loop->rootWindow());
}

void VrApp::setNormalFont(VrFont* font)
{
    if (font == normalFont)
        return;
    if (normalFont != stockFont)
        delete normalFont;
    normalFont = font;
}

// Running ---------------------------------------------------------------------------------

void VrApp::dispatchMessage(VrNativeEvent& event)
{
    loop->dispatchMessage(event);
}

bool VrApp::nextEvent(VrNativeEvent& event, bool blocking)
{
    return loop->nextEvent(event, blocking);
}

VrEventLoop* VrApp::eventLoop() const
{
    return loop.get();
}

int VrApp::run()
{
    return loop->run();
}

bool VrApp::runPending()
{
    return loop->runPending();
}

int VrApp::runModal(VrWindow* window)
{
    return loop->runModal(window);
}

int VrApp::runWhileShown(VrWindow* window)
{
    return loop->runWhileShown(window);
}

void VrApp::stop(int code)
{
    loop->stop(code);
}

void VrApp::endModal(VrWindow* window, int code)
{
    loop->endModal(window, code);
}

void VrApp::exit(int code)
{
    if (!registry->writeSettings())
        printWarning("%s::exit: unable to write the settings.\n", className());
    stop(code);
}

VrTimer* VrApp::addTimeout(VrObject* target, uint16_t message, uint32_t milliseconds, void* data)
{
    return loop->addTimeout(target, message, milliseconds, data);
}

void VrApp::removeTimeout(VrObject* target, uint16_t message)
{
    loop->removeTimeout(target, message);
}

bool VrApp::hasTimeout(VrObject* target, uint16_t message) const
{
    return loop->hasTimeout(target, message);
}

VrChore* VrApp::addChore(VrObject* target, uint16_t message, void* data)
{
    return loop->addChore(target, message, data);
}

void VrApp::removeChore(VrObject* target, uint16_t message)
{
    loop->removeChore(target, message);
}

void VrApp::post(VrObject* sender, VrObject* target, VrSelector selector, void* data)
{
    loop->post(sender, target, selector, data);
}

void VrApp::refresh()
{
    loop->refresh();
}

int32_t VrApp::onQuit(VrObject*, VrSelector, void*)
{
    exit(0);
    return 1;
}

int32_t VrApp::onDumpWidgets(VrObject*, VrSelector, void*)
{
    dumpWidgets();
    return 1;
}

int32_t VrApp::onHover(VrObject*, VrSelector, void*)
{
    VrWindow* root = loop->rootWindow();
    VrWindow* cursorWindow = loop->cursorWindow();
    if (!loop->mouseGrabWindow() && cursorWindow && cursorWindow != root && displayOpen) {
        int rootX = 0, rootY = 0;
        uint32_t state = 0;
        connection->queryPointer(rootX, rootY, state);
        VrWindow* under = findWindowAt(rootX, rootY);
        if (!under || !cursorWindow->isChildOf(under->getShell())) {
            loop->eventRecord().state = state;
            loop->translator().leaveToRoot(rootX, rootY);
            return 1;
        }
    }
    addTimeout(this, IdHover, HoverCheckMs);
    return 1;
}

// Options and settings --------------------------------------------------------------------

void VrApp::init(int& argc, char** argv, bool connect)
{
    if (argc <= 0 || !argv || !argv[0])
        fatalError("%s::init: bad arguments.\n", className());
    std::setlocale(LC_CTYPE, "");
    parseOptions(argc, argv);
    // Untranslated texts are worth hearing about while tracing.
    QTrans::setMissingTranslationWarnings(currentTraceLevel > 0);
    registry->readSettings();
    describeSystemFont();
    readSettings();
    // A visual already made keeps its colours; init normally runs before create.
    if (VrVisual* visual = getRootWindow()->getVisual(); visual && !visual->isCreated())
        visual->setMaxColors(maxColors);
    if (connect)
        openDisplay();
}

void VrApp::parseOptions(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; i++) {
        const char* option = argv[i];
        if (std::strcmp(option, "-tracelevel") == 0) {
            if (i + 1 >= argc) {
                printWarning("%s:init: missing argument for -tracelevel.\n", className());
                endWithCode(1);
            }
            unsigned long level = 0;
            if (!parseUnsigned(argv[++i], level) || level > 0x7FFFFFFFul) {
                printWarning("%s::init: expected trace level number.\n", className());
                endWithCode(1);
            }
            currentTraceLevel = int(level);
        } else if (std::strcmp(option, "-maxcolors") == 0) {
            if (i + 1 >= argc) {
                printWarning("%s:init: missing argument for -maxcolors.\n", className());
                endWithCode(1);
            }
            unsigned long colours = 0;
            if (!parseUnsigned(argv[++i], colours) || colours <= 2) {
                printWarning("%s::init: expected number of colors > 2.\n", className());
                endWithCode(1);
            }
            maxColors = uint32_t(colours);
            maxColorsFromCommandLine = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    argCount = argc;
    argVector = argv;
}

void VrApp::describeSystemFont()
{
    // The window system has no menu font of its own: the library's default stands in.
    VrFontDesc description = VrFont::defaultDesc();
    if (normalFont) {
        normalFont->init(description);
        return;
    }
    normalFont = new VrFont(this, description);
    stockFont = normalFont;
}

void VrApp::readSettings()
{
    const VrRegistry& settings = *registry;
    if (const char* font = settings.readStringEntry(Section, "normalfont"))
        normalFont->setFont(font);
    typingSpeed = settings.readUnsignedEntry(Section, "typingspeed", typingSpeed);
    clickSpeed = settings.readUnsignedEntry(Section, "clickspeed", clickSpeed);
    scrollSpeed = settings.readUnsignedEntry(Section, "scrollspeed", scrollSpeed);
    scrollDelay = settings.readUnsignedEntry(Section, "scrolldelay", scrollDelay);
    blinkSpeed = settings.readUnsignedEntry(Section, "blinkspeed", blinkSpeed);
    animSpeed = settings.readUnsignedEntry(Section, "animspeed", animSpeed);
    menuPause = settings.readUnsignedEntry(Section, "menupause", menuPause);
    tipPause = settings.readUnsignedEntry(Section, "tippause", tipPause);
    tipTime = settings.readUnsignedEntry(Section, "tiptime", tipTime);
    dragDelta = settings.readIntEntry(Section, "dragdelta", dragDelta);
    wheelLines = settings.readIntEntry(Section, "wheellines", wheelLines);
    borderColor = settings.readColorEntry(Section, "bordercolor", borderColor);
    baseColor = settings.readColorEntry(Section, "basecolor", baseColor);
    hiliteColor = settings.readColorEntry(Section, "hilitecolor", hiliteColor);
    shadowColor = settings.readColorEntry(Section, "shadowcolor", shadowColor);
    backColor = settings.readColorEntry(Section, "backcolor", backColor);
    foreColor = settings.readColorEntry(Section, "forecolor", foreColor);
    selForeColor = settings.readColorEntry(Section, "selforecolor", selForeColor);
    selBackColor = settings.readColorEntry(Section, "selbackcolor", selBackColor);
    tipForeColor = settings.readColorEntry(Section, "tipforecolor", tipForeColor);
    tipBackColor = settings.readColorEntry(Section, "tipbackcolor", tipBackColor);
    selMenuTextColor = settings.readColorEntry(Section, "selmenutextcolor", selForeColor);
    selMenuBackColor = settings.readColorEntry(Section, "selmenubackcolor", selBackColor);
    uint32_t stored = settings.readUnsignedEntry(Section, "maxcolors", maxColors);
    if (!maxColorsFromCommandLine)
        maxColors = stored;
}

void VrApp::save(VrStream& stream) const
{
    VrObject::save(stream);
    for (uint32_t value : {clickSpeed, animSpeed, scrollSpeed, blinkSpeed, menuPause, tipPause, tipTime,
                           uint32_t(dragDelta), borderColor, baseColor, hiliteColor, shadowColor, backColor, foreColor,
                           selForeColor, selBackColor, tipForeColor, tipBackColor, selMenuTextColor,
                           selMenuBackColor})
        stream << value;
}

void VrApp::load(VrStream& stream)
{
    VrObject::load(stream);
    uint32_t delta = 0;
    for (uint32_t* value : {&clickSpeed, &animSpeed, &scrollSpeed, &blinkSpeed, &menuPause, &tipPause, &tipTime, &delta,
                            &borderColor, &baseColor, &hiliteColor, &shadowColor, &backColor, &foreColor,
                            &selForeColor, &selBackColor, &tipForeColor, &tipBackColor, &selMenuTextColor,
                            &selMenuBackColor})
        stream >> *value;
    dragDelta = int32_t(delta);
}

// The display and native resources --------------------------------------------------------

void VrApp::openDisplay()
{
    if (displayOpen)
        return;
    if (const char* name = std::getenv("DISPLAY"); name && *name)
        displayName = name;
    std::string failure;
    connection = VrPlatform::connect(nullptr, failure);
    if (!connection) {
        printWarning("%s::openDisplay: unable to open display %s\n%s\n", className(), displayName.text(),
                     failure.c_str());
        endWithCode(1);
    }
    displayName = connection->displayName().c_str();
    loop->setEventSource(&connection->events());
    typeDelete = connection->selection().registerType("DELETE");
    displayOpen = true;
}

void VrApp::closeDisplay()
{
    if (!displayOpen)
        return;
    loop->setEventSource(nullptr);
    connection.reset();
    typeDelete = 0;
    displayOpen = false;
}

void VrApp::create()
{
    if (!VrProcess::instance())
        fatalError("FATAL ERROR: VrProcess has not been instantiated!\n");
    monoVisual->create();
    defaultVisual->create();
    normalFont->create();
    stockFont->create();
    waitCursor->create();
    cursors[CursorArrow]->create();
    cursorsLive = true;
    getRootWindow()->create();
}

void VrApp::detach()
{
    getRootWindow()->detach();
    normalFont->detach();
    stockFont->detach();
    cursorsLive = false;
    waitCursor->detach();
    for (VrCursor* cursor : cursors)
        cursor->detach();
    for (VrCursor* cursor : dragFeedback)
        cursor->detach();
    monoVisual->detach();
    defaultVisual->detach();
}

void VrApp::destroy()
{
    getRootWindow()->destroy();
    normalFont->destroy();
    stockFont->destroy();
    cursorsLive = false;
    waitCursor->destroy();
    for (VrCursor* cursor : cursors)
        cursor->destroy();
    for (VrCursor* cursor : dragFeedback)
        cursor->destroy();
    monoVisual->destroy();
    defaultVisual->destroy();
}

// Helpers ---------------------------------------------------------------------------------

VrString VrApp::windowInstanceName() const
{
    return registry->applicationName();
}

VrString VrApp::windowClassName() const
{
    std::string name = registry->applicationName().text();
    if (!name.empty())
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return VrString(name.c_str());
}

void VrApp::beep()
{
    if (displayOpen)
        connection->bell(0);
}

void VrApp::errorBeep()
{
    if (displayOpen)
        connection->bell(100);
}

void VrApp::setWaitCursorEverywhere(bool waiting)
{
    // The window system has no cursor of the whole application: every window gets it.
    VrWindow* root = loop->rootWindow();
    loop->windowTable().forEach([&](uintptr_t, void* value) {
        VrWindow* window = static_cast<VrWindow*>(value);
        VrNativeWindow* native = window->nativeWindow();
        // The desktop's cursor is not the application's to change.
        if (!native || window == root)
            return;
        VrCursor* cursor = waiting ? waitCursor : window->getDefaultCursor();
        native->setCursor(cursor ? VrNativeCursor(cursor->id()) : 0);
    });
    if (VrWindow* grab = loop->mouseGrabWindow())
        if (VrNativeWindow* native = grab->nativeWindow()) {
            VrCursor* cursor = waiting ? waitCursor : grab->getDragCursor();
            native->changeGrabCursor(cursor ? VrNativeCursor(cursor->id()) : 0);
        }
    connection->flush();
}

void VrApp::beginWaitCursor()
{
    if (!displayOpen)
        return;
    if (waitCursorNesting == 0) {
        if (!waitCursor->isCreated())
            fatalError("%s::beginWaitCursor: wait cursor not created yet.\n", className());
        setWaitCursorEverywhere(true);
    }
    waitCursorNesting++;
}

void VrApp::endWaitCursor()
{
    if (!displayOpen || waitCursorNesting == 0)
        return;
    if (--waitCursorNesting > 0)
        return;
    if (!waitCursor->isCreated())
        fatalError("%s::endWaitCursor: wait cursor not created yet.\n", className());
    setWaitCursorEverywhere(false);
}

uint16_t VrApp::registerDragType(const char* name)
{
    return displayOpen ? connection->selection().registerType(name) : 0;
}

VrWindow* VrApp::findWindowAt(int rootX, int rootY) const
{
    if (!displayOpen)
        return nullptr;
    return loop->findWindow(connection->windowAt(rootX, rootY));
}

void VrApp::addCleanup(CleanupFunction function, void* argument)
{
    cleanups.push_back(Cleanup{function, argument});
}

void VrApp::dumpWidgets() const
{
    struct Walker {
        static void dump(const VrWindow* window, int depth)
        {
            char shown = window->isShown() ? '+' : '-';
            const void* address = window;
            unsigned long handle = static_cast<unsigned long>(window->id());
            if (const VrObject* target = window->getTarget())
                printMessage("%*c%s (%p): wk=%d id=%lu target=%s (%p) sel=%d x=%d y=%d w=%d h=%d\n", depth * 2, shown,
                             window->className(), address, window->getKey(), handle, target->className(),
                             static_cast<const void*>(target), int(window->getSelector()), window->getX(),
                             window->getY(), window->getWidth(), window->getHeight());
            else
                printMessage("%*c%s (%p): wk=%d id=%lu x=%d y=%d w=%d h=%d\n", depth * 2, shown, window->className(),
                             address, window->getKey(), handle, window->getX(), window->getY(), window->getWidth(),
                             window->getHeight());
            for (const VrWindow* child = window->getFirst(); child; child = child->getNext())
                dump(child, depth + 1);
            if (depth == 1 && window->getFirst())
                printMessage("\n");
        }
    };
    if (const VrWindow* root = loop->rootWindow())
        Walker::dump(root, 0);
}
