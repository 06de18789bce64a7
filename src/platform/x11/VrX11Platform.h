// The X11 backend of the platform contract: owns the connection and the objects per concern
// (keyboard, event source, selections, GL configurations) and makes windows and cursors.
#pragma once

#include "platform/VrPlatform.h"
#include "platform/x11/VrX11Display.h"
#include "platform/x11/VrX11DragAndDrop.h"
#include "platform/x11/VrX11EventSource.h"
#include "platform/x11/VrX11GLConfigs.h"
#include "platform/x11/VrX11Graphics.h"
#include "platform/x11/VrX11Keyboard.h"
#include "platform/x11/VrX11Selection.h"

#include <future>
#include <memory>

// Ties one X connection to the objects that work through it and hands them out behind the
// VrPlatform interface. The constructor is private, so an instance comes from connect. Callers of
// the interface get base types, while the backend's own objects reach the concrete ones through
// x11, keyboard, x11Selection and glConfigTable. Keyboard, selections, drag and drop and event
// source are direct members and live exactly as long as the platform; the GL table and the drawing
// object sit behind pointers that start out empty.
class VrX11Platform : public VrPlatform {
public:
    static std::unique_ptr<VrPlatform> connect(const char* displayName, std::string& failure);
    ~VrX11Platform() override;

    const char* backendName() const override { return "X11"; }
    const std::string& displayName() const override { return connection->name(); }

    VrNativeHandle rootWindow() const override { return connection->root(); }
    int screenWidth() const override;
    int screenHeight() const override;
    VrRect workArea(const VrRect& near) override;
    VrNativeHandle windowAt(int rootX, int rootY) override;
    bool translate(VrNativeHandle from, VrNativeHandle to, int x, int y, int& outX, int& outY) override;
    bool queryPointer(int& rootX, int& rootY, uint32_t& state) override;

    std::unique_ptr<VrNativeWindow> createWindow(const VrNativeWindowSpec& spec) override;
    std::unique_ptr<VrNativeWindow> attachWindow(VrNativeHandle handle) override;

    VrNativeCursor createStockCursor(VrStockCursor shape) override;
    VrNativeCursor createCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) override;
    void destroyCursor(VrNativeCursor cursor) override;

    VrEventSource& events() override { return eventSource; }
    VrSelection& selection() override { return selections; }
    VrDragAndDrop& dragAndDrop() override { return dragDrop; }
    VrGraphics& graphics() override;

    void prepareGL() override;
    const std::vector<VrGLConfig>& glConfigs() override;
    std::unique_ptr<VrGLContext> createGLContext(const VrGLConfig& config, VrGLContext* share) override;
    std::unique_ptr<VrGLContext> tryCreateGLContext(const VrGLConfig& config, VrGLContext* share,
                                                    std::string& failure) override;
    std::unique_ptr<VrGLOffscreen> createGLOffscreen(const VrGLConfig& config, int width, int height) override;
    VrGLContext* currentGLContext() override;

    // Swaps the red and blue bytes of each pixel, so 0xFF112233 is stored as 0xFF332211. Icons
    // without pixels or with a size of zero or less are skipped, and if none remain the property
    // is deleted.
    void setWindowIcons(VrNativeHandle window, const std::vector<VrIconPixels>& icons) override;
    bool windowManagerRunning() override;

    void bell(int percent) override;
    void flush() override;
    void sync() override;

    // For the backend's own objects.
    VrX11Display& x11() { return *connection; }
    VrX11Keyboard& keyboard() { return keys; }
    // The same object that selection() returns, typed so that serveRequest, selectionCleared and
    // forgetWindow can be reached.
    VrX11Selection& x11Selection() { return selections; }
    VrX11GLConfigs& glConfigTable();

private:
    explicit VrX11Platform(VrX11Display* display);

    // Must stay the first member: members are built in this order and destroyed in reverse, so the
    // connection outlives the objects below that use it.
    std::unique_ptr<VrX11Display> connection;
    VrX11Keyboard keys;
    VrX11Selection selections;
    VrX11DragAndDrop dragDrop;
    VrX11EventSource eventSource;
    std::unique_ptr<VrX11GLConfigs> glTable;
    // The GL driver loading on a thread of its own, from prepareGL until the table is made.
    std::future<void> driverLoad;
    // Made on first use; its pixmaps and fonts go before the connection.
    std::unique_ptr<VrX11Graphics> drawing;
};
