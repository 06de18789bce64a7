// VrFileSelector: browses directories and yields a file name: a file list, a name field, a
// filter, a directory box, a toolbar with bookmarks, a right-click menu, accelerators and the
// file operations (copy, move, link, delete, new directory) with their questions.
#pragma once

#include "VrPacker.h"
#include "VrString.h"

#include <cstdint>
#include <memory>
#include <vector>

class VrBookmarkList;
class VrButton;
class VrCheckButton;
class VrComboBox;
class VrDirBox;
class VrFileList;
class VrHorizontalFrame;
class VrImage;
class VrMatrix;
class VrMenuPane;
class VrTextField;

// What a selector yields.
enum VrFileSelectMode : uint32_t {
    SelectAnyFile = 0,       // an existing or a new file (saving)
    SelectExistingFile = 1,
    SelectMultiple = 2,      // several files
    SelectMultipleAll = 3,   // several files or directories
    SelectDirectory = 4,
};

class VrFileSelector : public VrPacker {
    VR_DECLARE(VrFileSelector)

public:
    enum : uint16_t {
        IdFilter = VrPacker::IdLast,  // 54
        IdAccept,
        IdFileList,
        IdDirectoryUp,
        IdDirectoryBox,
        IdNormalImages,
        IdMediumImages,
        IdGiantImages,
        IdHome,
        IdWork,
        IdBookmark,
        IdVisit,
        IdNewDirectory,
        IdDelete,
        IdMove,
        IdCopy,
        IdLink,  // 70
        IdLast,
    };

    // The toolbar's pictures, in the order the selector keeps them.
    enum class Icon {
        Up, ListView, DetailView, IconView, Home, Work, ShownHidden, HiddenHidden, Bookmark, ClearBookmarks,
        NewFolder, Delete, Move, Copy, Link,
    };
    static constexpr int IconCount = 15;

    // For the class factory before load.
    VrFileSelector();
    VrFileSelector(VrWindow* parent, VrObject* target = nullptr, uint16_t selector = 0, uint32_t opts = 0,
                   int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0);
    // Takes its accelerators out of the top window's table.
    ~VrFileSelector() override;

    void setDirectory(const VrString& path);
    VrString getDirectory() const;
    void setFilename(const VrString& path);
    VrString getFilename() const;
    // Every name chosen, in the multiple modes; one name otherwise.
    std::vector<VrString> getFilenames() const;

    void setPattern(const VrString& text);
    VrString getPattern() const;
    // One pattern text per entry, such as "Images (*.png)"; an empty list is "All Files (*)".
    void setPatternList(const std::vector<VrString>& patterns);
    void setCurrentPattern(int32_t n);
    int32_t getCurrentPattern() const;

    // The file list's style bits under the dialog's mask, and its hidden-files bit.
    void setFileBoxStyle(uint32_t bits);
    uint32_t getFileBoxStyle() const;
    void showHiddenFiles(bool shown);
    bool shownHiddenFiles() const;

    void setSelectMode(uint32_t mode);
    uint32_t getSelectMode() const { return selectMode; }
    void setReadOnly(bool readOnly);
    bool getReadOnly() const;
    void showReadOnly(bool shown);

    VrFileList* fileList() const { return fileBox; }
    VrTextField* nameField() const { return filename; }
    VrComboBox* filterBox() const { return filefilter; }
    VrDirBox* directoryBox() const { return dirbox; }
    VrBookmarkList* bookmarkList() const { return bookmarks.get(); }
    // The hidden button an accept "presses": its target and message are the owner's to set.
    VrButton* acceptButton() const { return accept; }
    VrButton* cancelButton() const { return cancel; }

    // The pattern of a filter entry: the text between the last "(" and the ")" after it, or
    // the whole text.
    static VrString patternOfEntry(const VrString& entry);
    // The extension a "*.ext" pattern stands for ("" when it holds wildcards or is not one).
    static VrString extensionOfPattern(const VrString& pattern);
    // The name with its extension replaced; an empty name part stays as it is.
    static VrString withExtension(const VrString& name, const VrString& extension);

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;

    int32_t onCmdFilter(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdAccept(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdItemSelected(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdItemDeselected(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdItemDoubleClicked(VrObject* sender, VrSelector selector, void* data);
    int32_t onPopupMenu(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdDirectoryUp(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdDirectoryUp(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdDirectoryBox(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdImageSize(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdImageSize(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdHome(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdWork(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdBookmark(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdVisit(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdNewDirectory(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdNewDirectory(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdDelete(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdMove(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdCopy(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdLink(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdSelected(VrObject* sender, VrSelector selector, void* data);

protected:
    void claimLoaded(VrLoadCheck& check) const override;
    void checkLoaded(const VrLoadCheck& check) const override;

private:
    enum class Operation { Copy, Move, Link };

    void build();
    void buildToolbar();
    void buildBookmarkPane();
    void addAccelerators();
    void removeAccelerators();
    void makeIcons();
    // After a load: takes over the bookmark list that the bookmark pane's entries point to.
    void adoptBookmarks();

    // The directory shown by the list and the box; the name field emptied unless kept.
    void showDirectory(const VrString& path, bool keepName);
    void acceptSelection();
    // The selected items other than "." and "..", as full paths.
    std::vector<VrString> selectedPaths() const;
    void updateNameFromSelection();
    void transfer(Operation operation);
    VrString listDirectory() const;

    VrFileList* fileBox = nullptr;
    VrTextField* filename = nullptr;
    VrComboBox* filefilter = nullptr;
    VrMenuPane* bookmarkMenu = nullptr;
    VrHorizontalFrame* navBar = nullptr;
    VrHorizontalFrame* fileBoxFrame = nullptr;
    VrMatrix* entryBlock = nullptr;
    VrCheckButton* readOnly = nullptr;
    VrDirBox* dirbox = nullptr;
    VrButton* accept = nullptr;
    VrButton* cancel = nullptr;
    VrImage* icons[IconCount] = {};
    std::unique_ptr<VrBookmarkList> bookmarks;
    uint32_t selectMode = SelectAnyFile;
    bool acceleratorsAdded = false;
};
