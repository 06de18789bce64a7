// VrDirBox: a combo-like box that shows a directory and drops the tree of its ancestors,
// root first, each level indented under a folder icon. Choosing an ancestor makes it the
// directory and sends the target MsgCommand with its path as a C string.
#pragma once

#include "VrComboBox.h"

#include <memory>

class VrImage;

class VrDirBox : public VrComboBox {
    VR_DECLARE(VrDirBox)

public:
    // The indent of each level below the root.
    static constexpr int32_t LevelIndent = 8;

    VrDirBox(VrWindow* parent, VrObject* target = nullptr, uint16_t selector = 0, uint32_t opts = FrameThickSunken,
             int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0, int32_t pl = 2, int32_t pr = 2,
             int32_t pt = 2, int32_t pb = 2);
    ~VrDirBox() override;

    void create() override;

    // An absolute path ("/" separated); repeated and trailing separators are dropped.
    void setDirectory(const VrString& path);
    const VrString& getDirectory() const { return directory; }
    // The path of the ancestor an entry of the list stands for.
    VrString getItemPath(int32_t index) const;

    // The two folder icons are the box's own.
    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;
    void claimLoaded(VrLoadCheck& check) const override;
    void forgetLoadedLinks(const VrLoadCheck& check) override;

protected:
    VrDirBox() = default;
    void itemChosen(int32_t index) override;

private:
    VrString directory;
    std::unique_ptr<VrImage> closedIcon;
    std::unique_ptr<VrImage> openIcon;
};
