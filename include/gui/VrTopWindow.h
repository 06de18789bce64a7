// VrTopWindow: a shell with a title, icons, decorations from the window manager, paddings and
// spacings for packing its children, placement on the screen, minimise, maximise, restore and
// close.
#pragma once

#include "VrPackerCore.h"
#include "VrShell.h"
#include "VrString.h"

class VrImage;

// Decorations, in the options word of a top window.
enum VrDecorations : uint32_t {
    DecorTitle = 0x20000,
    DecorMinimize = 0x40000,
    DecorMaximize = 0x80000,
    DecorClose = 0x100000,
    DecorBorder = 0x200000,
    DecorShrinkable = 0x400000,   // without it the window is never made smaller than its default size
    DecorStretchable = 0x800000,  // without it the window is never made larger than its default size
    DecorResize = 0xC00000,
    DecorMenu = 0x1000000,
    DecorAll = 0x1FE0000,
};

// Where show puts the window.
enum VrPlacement : uint32_t {
    PlacementDefault = 0,    // keep position and size
    PlacementVisible = 1,    // keep them, but move the window into the work area
    PlacementCursor = 2,     // near the pointer
    PlacementOwner = 3,      // centred on the owner
    PlacementScreen = 4,     // centred in the work area
    PlacementMaximized = 5,  // cover the work area
};

class VrTopWindow : public VrShell {
    VR_DECLARE(VrTopWindow)

public:
    enum : uint16_t {
        IdMaximize = VrShell::IdLast,
        IdMinimize,
        IdRestore,
        IdClose,
        IdLast,
    };

    VrTopWindow();
    VrTopWindow(VrApp* application, const VrString& title, VrImage* icon = nullptr, VrImage* miniIcon = nullptr,
                uint32_t opts = DecorAll, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0,
                int32_t padLeft = 0, int32_t padRight = 0, int32_t padTop = 0, int32_t padBottom = 0,
                int32_t hSpacing = 0, int32_t vSpacing = 0);
    VrTopWindow(VrWindow* ownerWindow, const VrString& title, VrImage* icon = nullptr, VrImage* miniIcon = nullptr,
                uint32_t opts = DecorAll, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0,
                int32_t padLeft = 0, int32_t padRight = 0, int32_t padTop = 0, int32_t padBottom = 0,
                int32_t hSpacing = 0, int32_t vSpacing = 0);
    ~VrTopWindow() override;

    const char* nativeClassName() const override;
    VrWindowRole nativeRole() const override;
    void create() override;
    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;
    using VrShell::show;
    void raise() override;
    void setFocus() override;
    void killFocus() override;
    void move(int32_t newX, int32_t newY) override;
    void resize(int32_t w, int32_t h) override;
    void position(int32_t newX, int32_t newY, int32_t w, int32_t h) override;

    // Places, shows and raises.
    virtual void show(uint32_t placement);
    virtual void place(uint32_t placement);
    // Each answers false when the window is in that state already; with notify the target is
    // told (MsgMaximize, MsgMinimize, MsgRestore).
    virtual bool maximize(bool notify = false);
    virtual bool minimize(bool notify = false);
    virtual bool restore(bool notify = false);
    // With notify, a target that takes MsgClose keeps the window. Otherwise the window deletes
    // itself; when it was the last main window the application quits first.
    virtual bool close(bool notify = false);
    bool isMaximized() const { return maximized; }
    bool isMinimized() const { return minimized; }

    void setTitle(const VrString& text);
    const VrString& getTitle() const { return title; }
    // The icons are not owned; the window manager gets their pixels (alpha as the mask), so
    // images given as icons keep them (ImageKeep).
    void setIcon(VrImage* image);
    VrImage* getIcon() const { return icon; }
    void setMiniIcon(VrImage* image);
    VrImage* getMiniIcon() const { return miniIcon; }
    void setDecorations(uint32_t decorations);
    uint32_t getDecorations() const { return options & DecorAll; }

    int32_t getPadTop() const { return padTop; }
    int32_t getPadBottom() const { return padBottom; }
    int32_t getPadLeft() const { return padLeft; }
    int32_t getPadRight() const { return padRight; }
    int32_t getHSpacing() const { return hSpacing; }
    int32_t getVSpacing() const { return vSpacing; }
    void setPadTop(int32_t pad);
    void setPadBottom(int32_t pad);
    void setPadLeft(int32_t pad);
    void setPadRight(int32_t pad);
    void setHSpacing(int32_t spacing);
    void setVSpacing(int32_t spacing);

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onClose(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdMaximize(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdMinimize(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdRestore(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusUp(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusDown(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusLeft(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusRight(VrObject* sender, VrSelector selector, void* data);
    int32_t onMap(VrObject* sender, VrSelector selector, void* data);
    int32_t onUnmap(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetStringValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetStringValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIconValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIconValue(VrObject* sender, VrSelector selector, void* data);

    // The geometric focus move shared with the packers: the nearest shown child beyond the
    // focus child's coordinate in the direction (vertical: y, else x; backward: up or left).
    static int32_t moveFocusGeometric(VrWindow& container, bool vertical, bool backward, VrObject* sender,
                                      VrSelector selector, void* data);

protected:
    VrPackerCore packer() const;
    // The window manager's view of the window: decorations, size limits, title, icons.
    void applyDecorations();
    void applySizeLimits();
    void applyIcons();

    VrString title;
    VrImage* icon = nullptr;
    VrImage* miniIcon = nullptr;
    int32_t padTop = 0;
    int32_t padBottom = 0;
    int32_t padLeft = 0;
    int32_t padRight = 0;
    int32_t hSpacing = 0;
    int32_t vSpacing = 0;

private:
    void initialise(const VrString& text, VrImage* bigIcon, VrImage* smallIcon, int32_t pl, int32_t pr, int32_t pt,
                    int32_t pb, int32_t hs, int32_t vs);

    bool maximized = false;
    bool minimized = false;
    // The geometry before maximising, given back by restore.
    int32_t restoreX = 0;
    int32_t restoreY = 0;
    int32_t restoreWidth = 0;
    int32_t restoreHeight = 0;
};
