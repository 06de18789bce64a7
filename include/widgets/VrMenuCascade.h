// VrMenuCascade: the entry of a menu pane that opens another pane beside itself, when the
// pointer rests on it, on a click, or on Right or Return. The other pane closes when the
// entry loses the highlight, and a point over it counts as over the entry, so that the pane
// the entry is in stays open while the pointer is in the other.
#pragma once

#include "VrMenuEntry.h"

class VrMenuPane;

class VrMenuCascade : public VrMenuEntry {
    VR_DECLARE(VrMenuCascade)

public:
    // The sub-pane is not owned; the entry must not outlive it while it is shown.
    VrMenuCascade(VrWindow* pane, const VrString& text, VrMenuPane* subPane, uint32_t opts = 0);
    ~VrMenuCascade() override;

    void setSubPane(VrMenuPane* subPane);
    VrMenuPane* getSubPane() const;
    // Its sub-pane shown: open.
    bool isOpen() const;

    void killFocus() override;
    // (px, py) in the coordinates of the entry's pane; the open sub-pane counts as the entry.
    bool contains(int32_t px, int32_t py) const override;

    // The sub-pane is written as a link, not as a part.
    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;
    void forgetLoadedLinks(const VrLoadCheck& check) override;

    int32_t onEnter(VrObject* sender, VrSelector selector, void* data);
    int32_t onLeave(VrObject* sender, VrSelector selector, void* data);
    int32_t onMotion(VrObject* sender, VrSelector selector, void* data);
    int32_t onButtonPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onButtonRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);

protected:
    VrMenuCascade() = default;
    // Choosing the entry opens the sub-pane with its first entry highlighted.
    void activate() override;
    bool showsArrow() const override;

private:
    void open();
    void close();
    // The pointer at (rootX, rootY) is over the sub-pane or the pane the entry is in.
    bool overMenus(int32_t rootX, int32_t rootY) const;

    // Cleared when the pane is deleted first.
    std::unique_ptr<VrEventLoop::Watch> subPaneWatch;
};
