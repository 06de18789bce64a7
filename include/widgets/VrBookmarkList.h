// VrBookmarkList: up to ten paths kept in the application's settings (keys "FILE1" on, newest
// first), shown as entries at the end of a menu pane after a separator that hides while
// there are none. Choosing one sends the target MsgCommand with the path as a C string; the
// clear command removes them all from the pane and the settings.
#pragma once

#include "VrEventLoop.h"
#include "VrObject.h"
#include "VrString.h"

#include <cstdint>
#include <memory>
#include <vector>

class VrApp;
class VrMenuCommand;
class VrMenuPane;
class VrMenuSeparator;

class VrBookmarkList : public VrObject {
    VR_DECLARE(VrBookmarkList)

public:
    static constexpr int32_t MaxBookmarks = 10;

    enum : uint16_t {
        IdClear = 1,      // MsgCommand: forget them all
        IdBookmark,       // MsgCommand, the first of MaxBookmarks: one was chosen
        IdLastBookmark = IdBookmark + MaxBookmarks - 1,
    };

    // Adds the separator and the entries to the pane, and reads the settings group.
    VrBookmarkList(VrApp* app, VrMenuPane* pane, VrObject* target, uint16_t selector,
                   const char* group = "Visited Directories");
    // The pane keeps the entries; while it is there they are told to send nothing more here.
    ~VrBookmarkList() override;

    // Puts the path first; one already there moves to the front; the oldest beyond the
    // maximum goes. Written to the settings at once.
    void appendBookmark(const VrString& path);
    void clearBookmarks();
    int32_t getNumBookmarks() const { return int32_t(paths.size()); }
    const VrString& getBookmark(int32_t index) const;
    VrMenuSeparator* getSeparator() const { return separator; }
    VrMenuCommand* getEntry(int32_t index) const;

    void setTarget(VrObject* newTarget) { target = newTarget; }
    void setSelector(uint16_t newSelector) { message = newSelector; }

    // The separator and the entries are written as links: the pane owns them. A loaded list
    // reads its paths from the running application's settings.
    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;
    void forgetLoadedLinks(const VrLoadCheck& check) override;

    int32_t onCmdClear(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdBookmark(VrObject* sender, VrSelector selector, void* data);

protected:
    VrBookmarkList() = default;

private:
    void readSettings();
    void writeSettings() const;
    // The entries and the separator as the paths are now.
    void showEntries();

    VrApp* app = nullptr;
    VrObject* target = nullptr;
    uint16_t message = 0;
    VrString group;
    std::vector<VrString> paths;
    VrMenuSeparator* separator = nullptr;
    VrMenuCommand* entries[MaxBookmarks] = {};
    // The pane the entries were made in; cleared when it goes.
    std::unique_ptr<VrEventLoop::Watch> paneWatch;
};
