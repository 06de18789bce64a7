// VrFileSelector: its children, the filter and accept rules, the file list's notifications,
// the right-click menu, navigation, bookmarks and the file operations with their questions.
#include "VrFileSelector.h"

#include "VrAccelTable.h"
#include "VrApp.h"
#include "VrBookmarkList.h"
#include "VrButton.h"
#include "VrCheckButton.h"
#include "VrComboBox.h"
#include "VrDirBox.h"
#include "VrFileList.h"
#include "VrFileSystem.h"
#include "VrFileSelectorIcons.h"
#include "VrHorizontalFrame.h"
#include "VrImage.h"
#include "VrInputDialog.h"
#include "VrKeys.h"
#include "VrLabel.h"
#include "VrLoadCheck.h"
#include "VrMatrix.h"
#include "VrMenuButton.h"
#include "VrMenuCascade.h"
#include "VrMenuCommand.h"
#include "VrMenuPane.h"
#include "VrMenuSeparator.h"
#include "VrMessageBox.h"
#include "VrOutput.h"
#include "VrProcess.h"
#include "VrStream.h"
#include "VrTextField.h"
#include "VrToggleButton.h"

#include <algorithm>
#include <cstring>

// Keeps a file list, a directory box and a name field in step, and turns what the user typed or
// selected into an accepted path. Commands from buttons, menus, accelerators and the list arrive
// through this map; the handlers change the list first and then copy its directory to the box, so
// the list holds the one current directory. Selecting rows writes the name field, and accepting
// reads either that field or the selected rows, depending on the select mode. The owner hears of a
// valid choice through the target of a hidden accept button. The handlers use the child widgets
// without null checks, so build() or load() must have run first.
VR_MESSAGE_MAP(VrFileSelector) = {
    VR_MAP(MsgCommand, VrFileSelector::IdFilter, &VrFileSelector::onCmdFilter),
    VR_MAP(MsgCommand, VrFileSelector::IdAccept, &VrFileSelector::onCmdAccept),
    VR_MAP(MsgSelected, VrFileSelector::IdFileList, &VrFileSelector::onCmdItemSelected),
    VR_MAP(MsgDeselected, VrFileSelector::IdFileList, &VrFileSelector::onCmdItemDeselected),
    VR_MAP(MsgDoubleClicked, VrFileSelector::IdFileList, &VrFileSelector::onCmdItemDoubleClicked),
    VR_MAP(MsgRightButtonRelease, VrFileSelector::IdFileList, &VrFileSelector::onPopupMenu),
    VR_MAP(MsgCommand, VrFileSelector::IdDirectoryUp, &VrFileSelector::onCmdDirectoryUp),
    VR_MAP(MsgUpdate, VrFileSelector::IdDirectoryUp, &VrFileSelector::onUpdDirectoryUp),
    VR_MAP(MsgCommand, VrFileSelector::IdDirectoryBox, &VrFileSelector::onCmdDirectoryBox),
    VR_MAP_RANGE(MsgCommand, VrFileSelector::IdNormalImages, VrFileSelector::IdGiantImages,
                 &VrFileSelector::onCmdImageSize),
    VR_MAP_RANGE(MsgUpdate, VrFileSelector::IdNormalImages, VrFileSelector::IdGiantImages,
                 &VrFileSelector::onUpdImageSize),
    VR_MAP(MsgCommand, VrFileSelector::IdHome, &VrFileSelector::onCmdHome),
    VR_MAP(MsgCommand, VrFileSelector::IdWork, &VrFileSelector::onCmdWork),
    VR_MAP(MsgCommand, VrFileSelector::IdBookmark, &VrFileSelector::onCmdBookmark),
    VR_MAP(MsgCommand, VrFileSelector::IdVisit, &VrFileSelector::onCmdVisit),
    VR_MAP(MsgCommand, VrFileSelector::IdNewDirectory, &VrFileSelector::onCmdNewDirectory),
    VR_MAP(MsgUpdate, VrFileSelector::IdNewDirectory, &VrFileSelector::onUpdNewDirectory),
    VR_MAP(MsgCommand, VrFileSelector::IdDelete, &VrFileSelector::onCmdDelete),
    VR_MAP(MsgCommand, VrFileSelector::IdMove, &VrFileSelector::onCmdMove),
    VR_MAP(MsgCommand, VrFileSelector::IdCopy, &VrFileSelector::onCmdCopy),
    VR_MAP(MsgCommand, VrFileSelector::IdLink, &VrFileSelector::onCmdLink),
    VR_MAP_RANGE(MsgUpdate, VrFileSelector::IdDelete, VrFileSelector::IdLink, &VrFileSelector::onUpdSelected),
};

VR_IMPLEMENT_MAP(VrFileSelector, VrPacker)

namespace {

// Goes through an unsigned type, so n must not be negative.
int32_t s(int32_t n)
{
    return int32_t(VrProcess::scaled(uint32_t(n)));
}

constexpr uint32_t ToolbarButton = ButtonToolbar | FrameRaised;
constexpr uint32_t BoxDecorations = DecorTitle | DecorBorder;
constexpr const char* AllFiles = "All Files (*)";

// Matches the whole name, so ".profile" is an ordinary entry. Results and file operations leave
// these two rows out, since they stand for the current and parent directories, not for content of
// the listing.
bool isDotEntry(const VrString& name)
{
    return name == "." || name == "..";
}

// The characters that make a pattern more than one extension.
bool hasWildcard(const VrString& text)
{
    for (int i = 0; i < text.length(); i++)
        if (std::strchr("!*?[]^", text[i]) != nullptr)
            return true;
    return false;
}

// The path with the directory prefix taken off, and one separator after it.
VrString remainderAfter(const VrString& path, const VrString& directory)
{
    // With path "/home/u/x/f.txt" and directory "/home/u" the rest is "/x/f.txt", and skipping the
    // separator gives "x/f.txt". With directory "/" the separator is already part of the prefix,
    // so nothing more is skipped. A path that does not start with the directory comes back whole.
    if (path.left(directory.length()) != directory)
        return path;
    int at = directory.length();
    if (at < path.length() && (path[at] == '/' || path[at] == '\\'))
        at++;
    return path.mid(at);
}

// A path inside a label's text: "&" would mark a hot key and a tab start the tooltip.
VrString asLabel(const VrString& text)
{
    // "R&D" becomes "R&&D", which the label shows as a single "&". The text is built anew because
    // the result can be longer than the input.
    VrString shown;
    for (int i = 0; i < text.length(); i++) {
        if (text[i] == '&')
            shown += "&&";
        else if (text[i] == '\t')
            shown += ' ';
        else
            shown += text[i];
    }
    return shown;
}

} // namespace

// Builds no children; load() fills in the widgets of a selector that comes from a stream.
VrFileSelector::VrFileSelector() = default;

VrFileSelector::VrFileSelector(VrWindow* parent, VrObject* target, uint16_t selector, uint32_t opts, int32_t x,
                               int32_t y, int32_t w, int32_t h)
    : VrPacker(parent, opts, x, y, w, h, s(4), s(4), s(4), s(4), s(4), s(4))
{
    setTarget(target);
    setSelector(selector);
    build();
}

// The accelerators go first, because the shell's table would otherwise keep entries that point at
// a destroyed selector. The bookmark list is a smart pointer member, so it is released after this
// body and outlives the pane deleted here. The icons belong to the selector, although the toolbar
// buttons show them.
VrFileSelector::~VrFileSelector()
{
    removeAccelerators();
    delete bookmarkMenu;
    for (VrImage*& icon : icons) {
        delete icon;
        icon = nullptr;
    }
}

// The order matters: the toolbar takes its images from the icon array, the pattern and directory
// calls at the end write to the filter, list, directory box and name field, and the accelerators
// need the list as a target.
void VrFileSelector::build()
{
    makeIcons();
    navBar = new VrHorizontalFrame(this, LayoutFillX, 0, 0, 0, 0, s(4), s(4), s(4), s(4), 0, 0);
    // Stays hidden and serves only to hold the target and selector that acceptSelection()
    // notifies. The visible OK button sends IdAccept to the selector instead, so the path is
    // checked before the owner hears of it.
    accept = new VrButton(navBar, VrString(), nullptr, nullptr, 0, LayoutExplicit, 0, 0, 0, 0, 0, 0, 0, 0);
    accept->hide();

    // The children are made in two runs of three: label, field, button. Adding or reordering one
    // shifts those after it into other cells.
    entryBlock = new VrMatrix(this, 3, MatrixByColumns | LayoutFillX | LayoutSideBottom, 0, 0, 0, 0, s(4), s(4),
                              s(4), s(4), s(4), s(4));
    new VrLabel(entryBlock, "&File Name:", nullptr, uint32_t(JustifyLeft) | LayoutCenterY, 0, 0, 0, 0, 0, 0, 0, 0);
    // Enter in this field and a click on OK send the same IdAccept, so both pass through
    // onCmdAccept().
    filename = new VrTextField(entryBlock, 25, this, IdAccept,
                               uint32_t(TextFieldEnterOnly) | FrameThickSunken | LayoutFillX | LayoutFillColumn, 0, 0,
                               0, 0, 2, 2, 2, 2);
    new VrButton(entryBlock, "&OK", nullptr, this, IdAccept,
                 ButtonInitial | ButtonDefault | FrameThickRaised | LayoutFillX, 0, 0, 0, 0, 20, 20, s(2), s(2));
    new VrLabel(entryBlock, "File F&ilter:", nullptr, uint32_t(JustifyLeft) | LayoutCenterY, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* filterRow = new VrHorizontalFrame(entryBlock, LayoutFillX | LayoutFillY | LayoutFillColumn, 0, 0, 0, 0, 0,
                                            0, 0, 0, s(4), s(4));
    filefilter = new VrComboBox(filterRow, 10, this, IdFilter, ComboBoxStatic | FrameThickSunken | LayoutFillX);
    filefilter->setNumVisible(4);
    readOnly = new VrCheckButton(filterRow, "Read Only", nullptr, 0, uint32_t(IconBeforeText) | JustifyLeft | LayoutCenterY,
                                 0, 0, 0, 0, 2, 2, 2, 2);
    // Stays out of sight until showReadOnly(true); its check state can be set and read all the
    // same.
    readOnly->hide();
    // Made without a target, so whoever embeds the selector has to connect it.
    cancel = new VrButton(entryBlock, "&Cancel", nullptr, nullptr, 0, ButtonDefault | FrameThickRaised | LayoutFillX,
                          0, 0, 0, 0, 20, 20, s(2), s(2));

    fileBoxFrame = new VrHorizontalFrame(this, uint32_t(FrameThickSunken) | LayoutFillX | LayoutFillY, 0, 0, 0, 0, 0, 0, 0, 0,
                                         s(4), s(4));
    fileBox = new VrFileList(fileBoxFrame, this, IdFileList, LayoutFillX | LayoutFillY);

    new VrLabel(navBar, "Directory:", nullptr, LayoutCenterY, 0, 0, 0, 0, 2, 2, 2, 2);
    dirbox = new VrDirBox(navBar, this, IdDirectoryBox, uint32_t(FrameThickSunken) | LayoutFillX | LayoutCenterY, 0, 0, 0, 0,
                          1, 1, 1, 1);
    dirbox->setNumVisible(5);
    buildToolbar();

    // An empty list installs the "All Files (*)" entry, so the filter has a current item before
    // the first directory is shown.
    setPatternList({});
    setDirectory(VrFileSystem::currentDirectory());
    fileBox->setFocus();
    addAccelerators();
}

// Each button text starts with a tab, which leaves the caption empty and makes the rest tooltip
// and help text. Navigation buttons send to the selector, while the view buttons address the file
// list directly and need no handler here.
void VrFileSelector::buildToolbar()
{
    new VrFrame(navBar, LayoutFixWidth, 0, 0, 4, 1, 0, 0, 0, 0);
    auto icon = [this](Icon which) { return icons[int(which)]; };
    new VrButton(navBar, "\tGo up one directory\tMove up to higher directory.", icon(Icon::Up), this, IdDirectoryUp,
                 ToolbarButton, 0, 0, 0, 0, 3, 3, 3, 3);
    new VrButton(navBar, "\tGo to home directory\tBack to home directory.", icon(Icon::Home), this, IdHome,
                 ToolbarButton, 0, 0, 0, 0, 3, 3, 3, 3);
    new VrButton(navBar, "\tGo to work directory\tBack to working directory.", icon(Icon::Work), this, IdWork,
                 ToolbarButton, 0, 0, 0, 0, 3, 3, 3, 3);
    // Has to come before the menu button, which is handed the finished pane.
    buildBookmarkPane();
    new VrMenuButton(navBar, "\tBookmarks\tVisit bookmarked directories.", icon(Icon::Bookmark), bookmarkMenu,
                     MenuButtonToolbar | FrameRaised, 0, 0, 0, 0, 3, 3, 3, 3);
    new VrButton(navBar, "\tCreate new directory\tCreate new directory.", icon(Icon::NewFolder), this,
                 IdNewDirectory, ToolbarButton, 0, 0, 0, 0, 3, 3, 3, 3);
    new VrButton(navBar, "\tShow list\tDisplay directory with small icons.", icon(Icon::ListView), fileBox,
                 VrFileList::IdShowSmallIcons, ToolbarButton, 0, 0, 0, 0, 3, 3, 3, 3);
    new VrButton(navBar, "\tShow icons\tDisplay directory with big icons.", icon(Icon::IconView), fileBox,
                 VrFileList::IdShowBigIcons, ToolbarButton, 0, 0, 0, 0, 3, 3, 3, 3);
    new VrButton(navBar, "\tShow details\tDisplay detailed directory listing.", icon(Icon::DetailView), fileBox,
                 VrFileList::IdShowDetails, ToolbarButton, 0, 0, 0, 0, 3, 3, 3, 3);
    new VrToggleButton(navBar, "\tShow hidden files\tShow hidden files and directories.",
                       "\tHide Hidden Files\tHide hidden files and directories.", icon(Icon::HiddenHidden),
                       icon(Icon::ShownHidden), fileBox, VrFileList::IdToggleHidden, ToolbarButton, 0, 0, 0, 0, 3, 3,
                       3, 3);
}

void VrFileSelector::buildBookmarkPane()
{
    bookmarkMenu = new VrMenuPane(this, PopupShrinkWrap);
    new VrMenuCommand(bookmarkMenu, "&Set bookmark\t\tBookmark current directory.", this, IdBookmark);
    // Made without a target because the list it clears does not exist yet; the link is set below.
    // That link also matters after loading, since adoptBookmarks() finds the list through the
    // target of a menu command in this pane.
    auto* clear = new VrMenuCommand(bookmarkMenu, "&Clear bookmarks\t\tClear bookmarks.");
    bookmarks = std::make_unique<VrBookmarkList>(getApp(), bookmarkMenu, this, IdVisit, "Visited Directories");
    clear->setTarget(bookmarks.get());
    clear->setSelector(VrBookmarkList::IdClear);
}

// The enum value is the array index, so Icon has to count up from 0 without gaps to IconCount - 1.
void VrFileSelector::makeIcons()
{
    for (int i = 0; i < IconCount; i++)
        icons[i] = VrFileSelectorIcons::make(getApp(), Icon(i));
}

// Registers the keys in the table of the enclosing shell, so they work for the whole window.
// Without a shell or a table nothing is added and the flag stays false, which makes the later
// removal a no-op. A key added here must also be listed in removeAccelerators().
void VrFileSelector::addAccelerators()
{
    VrWindow* top = getShell();
    VrAccelTable* table = top ? top->getAccelTable() : nullptr;
    if (!table)
        return;
    auto add = [table](uint32_t state, uint32_t key, VrObject* target, uint16_t id) {
        table->addAccel(VrAccelTable::makeCode(state, key), target, vrSelector(MsgCommand, id));
    };
    add(0, VrKey::BackSpace, this, IdDirectoryUp);
    add(0, VrKey::Delete, this, IdDelete);
    add(StateControl, VrKey::h, this, IdHome);
    add(StateControl, VrKey::w, this, IdWork);
    add(StateControl, VrKey::n, this, IdNewDirectory);
    // The selection and view keys go straight to the list, as the matching toolbar buttons and
    // menu entries do.
    add(StateControl, VrKey::a, fileBox, VrFileList::IdSelectAll);
    add(StateControl, VrKey::b, fileBox, VrFileList::IdShowBigIcons);
    add(StateControl, VrKey::s, fileBox, VrFileList::IdShowSmallIcons);
    add(StateControl, VrKey::l, fileBox, VrFileList::IdShowDetails);
    acceleratorsAdded = true;
}

// Called from the destructor body, while the base window is still intact and getShell() can still
// reach the table. Clearing the flag first makes a second call harmless.
void VrFileSelector::removeAccelerators()
{
    if (!acceleratorsAdded)
        return;
    acceleratorsAdded = false;
    VrWindow* top = getShell();
    VrAccelTable* table = top ? top->getAccelTable() : nullptr;
    if (!table)
        return;
    // Mirrors the keys of addAccelerators(), state and key alike. A code missing here would leave
    // its entry in the table with a pointer to a destroyed selector or list.
    const uint32_t codes[] = {
        VrAccelTable::makeCode(0, VrKey::BackSpace),          VrAccelTable::makeCode(0, VrKey::Delete),
        VrAccelTable::makeCode(StateControl, VrKey::h),   VrAccelTable::makeCode(StateControl, VrKey::w),
        VrAccelTable::makeCode(StateControl, VrKey::n),   VrAccelTable::makeCode(StateControl, VrKey::a),
        VrAccelTable::makeCode(StateControl, VrKey::b),   VrAccelTable::makeCode(StateControl, VrKey::s),
        VrAccelTable::makeCode(StateControl, VrKey::l),
    };
    for (uint32_t code : codes)
        table->removeAccel(code);
}

// No copy of the directory is kept in the selector; asking the list each time means the two cannot
// disagree.
VrString VrFileSelector::listDirectory() const
{
    return fileBox->getDirectory();
}

// The common path for most navigation. The directory box receives what the list reports after the
// change, not the path passed in, so both show the same place even if the list settles on another
// directory. Pass keepName as true when the typed name should survive the move.
void VrFileSelector::showDirectory(const VrString& path, bool keepName)
{
    fileBox->setDirectory(path);
    dirbox->setDirectory(fileBox->getDirectory());
    if (!keepName)
        filename->setText(VrString());
}

void VrFileSelector::setDirectory(const VrString& path)
{
    // In SelectAnyFile the name may belong to a file yet to be created, so it still makes sense in
    // the new directory. In the other modes it refers to something in the old directory and is
    // cleared.
    showDirectory(VrFileSystem::absolutePath(path), selectMode == SelectAnyFile);
}

VrString VrFileSelector::getDirectory() const
{
    return listDirectory();
}

// Splits the path: the list moves to the file and its directory, and the field gets only the last
// component. In the single modes getFilename() joins the two again.
void VrFileSelector::setFilename(const VrString& path)
{
    const VrString absolute = VrFileSystem::absolutePath(path);
    fileBox->setCurrentFile(absolute);
    dirbox->setDirectory(fileBox->getDirectory());
    filename->setText(VrFileSystem::nameOf(absolute));
}

// In the multiple modes the name field is ignored and the first eligible selected row, in list
// order, is the answer. In the others the typed text counts: variables are expanded first, then
// the result is joined to the listed directory and made absolute. An empty string means there is
// nothing to accept.
VrString VrFileSelector::getFilename() const
{
    if (selectMode == SelectMultipleAll || selectMode == SelectMultiple) {
        for (int32_t i = 0; i < fileBox->getNumItems(); i++) {
            if (!fileBox->isItemSelected(i) || isDotEntry(fileBox->getItemFilename(i)))
                continue;
            // SelectMultiple returns files only; SelectMultipleAll lets directories through.
            if (selectMode == SelectMultiple && fileBox->isItemDirectory(i))
                continue;
            return VrFileSystem::join(listDirectory(), fileBox->getItemFilename(i));
        }
        return VrString();
    }
    const VrString& typed = filename->getText();
    if (typed.isEmpty())
        return VrString();
    return VrFileSystem::absolutePath(VrFileSystem::join(listDirectory(), VrFileSystem::expandEnvironment(typed)));
}

// Applies the same row rules as getFilename(), so the two must change together. With "..", the
// directory "src" and "a.txt" selected, SelectMultiple yields just "a.txt", while
// SelectMultipleAll yields "src" and "a.txt". The single modes give one path, or an empty vector
// when the field is empty.
std::vector<VrString> VrFileSelector::getFilenames() const
{
    if (selectMode != SelectMultiple && selectMode != SelectMultipleAll) {
        VrString one = getFilename();
        return one.isEmpty() ? std::vector<VrString>{} : std::vector<VrString>{one};
    }
    std::vector<VrString> names;
    for (int32_t i = 0; i < fileBox->getNumItems(); i++) {
        if (!fileBox->isItemSelected(i) || isDotEntry(fileBox->getItemFilename(i)))
            continue;
        if (selectMode == SelectMultiple && fileBox->isItemDirectory(i))
            continue;
        names.push_back(VrFileSystem::join(listDirectory(), fileBox->getItemFilename(i)));
    }
    return names;
}

// The text reaches the list unchanged, so it must be a bare pattern such as "*.cpp". An entry with
// a description, such as "Sources (*.cpp)", belongs in setPatternList(), where the parentheses are
// taken apart.
void VrFileSelector::setPattern(const VrString& text)
{
    filefilter->setText(text);
    fileBox->setPattern(text);
}

VrString VrFileSelector::getPattern() const
{
    return fileBox->getPattern();
}

// Replaces all entries and selects the first. The fallback entry guarantees at least one item, so
// index 0 passes the range check in setCurrentPattern().
void VrFileSelector::setPatternList(const std::vector<VrString>& patterns)
{
    filefilter->clearItems();
    if (patterns.empty())
        filefilter->appendItem(AllFiles);
    for (const VrString& pattern : patterns)
        filefilter->appendItem(pattern);
    // The drop-down shows between 4 and 12 rows: 0 patterns give 4, 7 give 7 and 30 give 12.
    filefilter->setNumVisible(std::clamp(int32_t(patterns.size()), 4, 12));
    setCurrentPattern(0);
}

void VrFileSelector::setCurrentPattern(int32_t n)
{
    // An index outside the entries is treated as a programming error and goes to fatalError()
    // instead of being clamped.
    if (n < 0 || n >= filefilter->getNumItems())
        fatalError("%s::setCurrentPattern: index out of range.\n", className());
    filefilter->setCurrentItem(n);
    fileBox->setPattern(patternOfEntry(filefilter->getItemText(n)));
}

int32_t VrFileSelector::getCurrentPattern() const
{
    return filefilter->getCurrentItem();
}

void VrFileSelector::setFileBoxStyle(uint32_t bits)
{
    fileBox->setFileBoxStyle(bits);
}

uint32_t VrFileSelector::getFileBoxStyle() const
{
    return fileBox->getFileBoxStyle();
}

void VrFileSelector::showHiddenFiles(bool shown)
{
    fileBox->showHiddenFiles(shown);
}

bool VrFileSelector::shownHiddenFiles() const
{
    return fileBox->shownHiddenFiles();
}

// Only the multiple modes let the list hold several selected rows; all other values get browse
// selection. The finer differences between modes, such as whether directories count, are decided
// in the handlers from selectMode.
void VrFileSelector::setSelectMode(uint32_t mode)
{
    selectMode = mode;
    switch (mode) {
    case SelectMultiple:
    case SelectMultipleAll:
        fileBox->setSelectMode(FileListExtendedSelect);
        break;
    default:
        fileBox->setSelectMode(FileListBrowseSelect);
        break;
    }
}

void VrFileSelector::setReadOnly(bool on)
{
    readOnly->setCheck(on);
}

bool VrFileSelector::getReadOnly() const
{
    return readOnly->getCheck() != 0;
}

void VrFileSelector::showReadOnly(bool shown)
{
    if (shown)
        readOnly->show();
    else
        readOnly->hide();
    // Showing or hiding the box changes the room its row needs, so the block has to be laid out
    // again.
    entryBlock->recalc();
}

// Takes the text inside the last pair of parentheses. For "All Files (*)" the opening one is at 10
// and the closing one at 12, so mid(11, 1) gives "*". Searching from the right lets a description
// contain parentheses of its own: "Text (old) (*.txt)" gives "*.txt". An entry without a complete
// pair is taken to be the pattern itself.
VrString VrFileSelector::patternOfEntry(const VrString& entry)
{
    const int open = entry.rfind('(');
    if (open >= 0) {
        const int close = entry.find(')', open + 1);
        if (close > open)
            return entry.mid(open + 1, close - open - 1);
    }
    return entry;
}

// Gives the first extension of a pattern, or an empty string if there is no single one to apply.
// In "*.cpp,*.h" the scan starts at 2 and stops at the comma at 5, so mid(2, 3) gives "cpp". "*"
// fails the prefix test, and "*.*" is dropped because its extension is a wildcard.
VrString VrFileSelector::extensionOfPattern(const VrString& pattern)
{
    if (pattern.left(2) != "*.")
        return VrString();
    int end = 2;
    while (end < pattern.length() && pattern[end] != ',' && pattern[end] != '|')
        end++;
    VrString extension = pattern.mid(2, end - 2);
    if (extension.isEmpty() || hasWildcard(extension))
        return VrString();
    return extension;
}

VrString VrFileSelector::withExtension(const VrString& name, const VrString& extension)
{
    VrString stem = name;
    const int dot = stem.rfind('.');
    // A dot in first place marks a hidden name, not an extension. "report.txt" with "cpp" becomes
    // "report.cpp", but ".profile" keeps its whole name and becomes ".profile.cpp".
    if (dot > 0)
        stem = stem.left(dot);
    if (stem.isEmpty())
        return name;
    return stem + "." + extension;
}

int32_t VrFileSelector::onCmdFilter(VrObject*, VrSelector, void* data)
{
    const VrString pattern = patternOfEntry(data ? static_cast<const char*>(data) : "");
    fileBox->setPattern(pattern);
    // Only a name that need not exist may be rewritten; in the other modes a new extension would
    // point at a different file. With "notes.txt" typed, choosing "Sources (*.cpp,*.h)" turns it
    // into "notes.cpp".
    if (selectMode == SelectAnyFile) {
        const VrString extension = extensionOfPattern(pattern);
        if (!extension.isEmpty() && !filename->getText().isEmpty())
            filename->setText(withExtension(filename->getText(), extension));
    }
    return 1;
}

// Passes the accept button as the sender, so the receiver sees an ordinary button command. Nothing
// is closed or changed here, and without a target the call has no effect.
void VrFileSelector::acceptSelection()
{
    if (VrObject* receiver = accept->getTarget())
        receiver->handle(accept, vrSelector(MsgCommand, accept->getSelector()), reinterpret_cast<void*>(1));
}

// Decides between three outcomes: notify the owner, walk into a directory, or refuse with a beep.
// A refusal leaves the list at the nearest existing directory with the rest of the path ready for
// editing.
int32_t VrFileSelector::onCmdAccept(VrObject*, VrSelector, void*)
{
    const VrString path = getFilename();
    if (path.isEmpty()) {
        getApp()->beep();
        return 1;
    }
    if (VrFileSystem::isDirectory(path)) {
        // Only these two modes can return a directory. In the others, accepting a directory opens
        // it and clears the name, so the user goes on browsing.
        if (selectMode == SelectMultipleAll || selectMode == SelectDirectory) {
            acceptSelection();
            return 1;
        }
        showDirectory(path, false);
        return 1;
    }
    VrString directory = VrFileSystem::parentOf(path);
    // The parent must exist in every mode, since a file cannot be created in a missing directory.
    // The file itself may be missing only in SelectAnyFile.
    if (VrFileSystem::isDirectory(directory) && (selectMode == SelectAnyFile || VrFileSystem::exists(path))) {
        acceptSelection();
        return 1;
    }
    // The nearest ancestor that exists; the climb ends at the top, whatever the name holds.
    while (!VrFileSystem::isDirectory(directory) && !VrFileSystem::isTopLevel(directory)) {
        const VrString up = VrFileSystem::parentOf(directory);
        // Stops when parentOf() makes no progress, which would otherwise keep the loop running
        // forever.
        if (up == directory)
            break;
        directory = up;
    }
    // If only "/home/u" exists for "/home/u/x/y.txt", the climb goes from "/home/u/x" to
    // "/home/u", and the field then shows "x/y.txt", fully selected for retyping. If the parent
    // does exist and only the file is missing, the loop is skipped and the field shows the bare
    // file name.
    showDirectory(directory, true);
    filename->setText(remainderAfter(path, fileBox->getDirectory()));
    filename->selectAll();
    getApp()->beep();
    return 1;
}

// Rebuilds the field from all selected rows, each name in quotes and parted by a space, such as
// "a.txt" "my notes.txt", so that names containing spaces can be told apart. The text is only for
// display, because the multiple modes read the rows and not the field.
void VrFileSelector::updateNameFromSelection()
{
    VrString names;
    for (int32_t i = 0; i < fileBox->getNumItems(); i++) {
        if (!fileBox->isItemSelected(i))
            continue;
        const VrString& name = fileBox->getItemFilename(i);
        // Leaves the same rows out as getFilenames(), so the field shows what would be returned.
        if (selectMode == SelectMultiple && fileBox->isItemDirectory(i))
            continue;
        if (selectMode == SelectMultipleAll && isDotEntry(name))
            continue;
        if (!names.isEmpty())
            names += " ";
        names += "\"" + name + "\"";
    }
    filename->setText(names);
}

// The row index travels inside the data pointer itself, so it is converted, not dereferenced, and
// checked against the current number of rows before use.
int32_t VrFileSelector::onCmdItemSelected(VrObject*, VrSelector, void* data)
{
    const auto index = int32_t(reinterpret_cast<intptr_t>(data));
    if (index < 0 || index >= fileBox->getNumItems())
        return 1;
    const bool directory = fileBox->isItemDirectory(index);
    switch (selectMode) {
    // Clicking a directory leaves the field alone, so a name already typed is not lost while
    // browsing.
    case SelectAnyFile:
    case SelectExistingFile:
        if (!directory)
            filename->setText(fileBox->getItemFilename(index));
        break;
    // Files and the dot entries are ignored, so the field takes only the name of a real
    // subdirectory.
    case SelectDirectory:
        if (directory && !isDotEntry(fileBox->getItemFilename(index)))
            filename->setText(fileBox->getItemFilename(index));
        break;
    // The multiple modes: other rows may still be selected, so the whole field is rebuilt and not
    // just set to this row.
    default:
        updateNameFromSelection();
        break;
    }
    return 1;
}

int32_t VrFileSelector::onCmdItemDeselected(VrObject*, VrSelector, void*)
{
    // In the single modes the name stays when its row loses the selection. In the multiple modes
    // the field follows the rows and becomes empty with the last one.
    if (selectMode == SelectMultiple || selectMode == SelectMultipleAll)
        updateNameFromSelection();
    return 1;
}

int32_t VrFileSelector::onCmdItemDoubleClicked(VrObject*, VrSelector, void* data)
{
    const auto index = int32_t(reinterpret_cast<intptr_t>(data));
    if (index < 0 || index >= fileBox->getNumItems())
        return 1;
    // Directories and shares are opened, never accepted, even in SelectDirectory; there a
    // directory is chosen by selecting it and pressing OK.
    if (fileBox->isItemDirectory(index) || fileBox->isItemShare(index)) {
        showDirectory(fileBox->getItemPathname(index), selectMode == SelectAnyFile);
        return 1;
    }
    // A file is no answer in SelectDirectory, so the double click does nothing there. Elsewhere it
    // has the effect of OK, with the name set by the preceding selection.
    if (selectMode != SelectDirectory)
        onCmdAccept(this, vrSelector(MsgCommand, IdAccept), nullptr);
    return 1;
}

// Builds the menu afresh on each click. The panes are locals, which works because runWhileShown()
// returns only once the menu is gone. The entries that target the list get their commands and
// check marks handled there, without passing through this class.
int32_t VrFileSelector::onPopupMenu(VrObject*, VrSelector, void* data)
{
    const auto* event = static_cast<const VrEventRecord*>(data);
    // The mouse moved while the button was down, so the release ends a drag and should not open a
    // menu.
    if (event && event->moved)
        return 1;
    VrMenuPane menu(this);
    new VrMenuCommand(&menu, "Up one level", this, IdDirectoryUp);
    new VrMenuCommand(&menu, "Home directory", this, IdHome);
    new VrMenuCommand(&menu, "Work directory", this, IdWork);
    new VrMenuCommand(&menu, "Select all", fileBox, VrFileList::IdSelectAll);
    new VrMenuSeparator(&menu);

    VrMenuPane sortMenu(this);
    new VrMenuRadio(&sortMenu, "Name", fileBox, VrFileList::IdSortByName);
    new VrMenuRadio(&sortMenu, "Type", fileBox, VrFileList::IdSortByType);
    new VrMenuRadio(&sortMenu, "Size", fileBox, VrFileList::IdSortBySize);
    new VrMenuRadio(&sortMenu, "Time", fileBox, VrFileList::IdSortByTime);
    new VrMenuRadio(&sortMenu, "User", fileBox, VrFileList::IdSortByUser);
    new VrMenuRadio(&sortMenu, "Group", fileBox, VrFileList::IdSortByGroup);
    new VrMenuSeparator(&sortMenu);
    new VrMenuCheck(&sortMenu, "Reverse", fileBox, VrFileList::IdSortReverse);
    new VrMenuCheck(&sortMenu, "Ignore case", fileBox, VrFileList::IdSortIgnoreCase);
    new VrMenuCascade(&menu, "Sort by", &sortMenu);

    VrMenuPane viewMenu(this);
    new VrMenuRadio(&viewMenu, "Small icons", fileBox, VrFileList::IdShowSmallIcons);
    new VrMenuRadio(&viewMenu, "Big icons", fileBox, VrFileList::IdShowBigIcons);
    new VrMenuRadio(&viewMenu, "Details", fileBox, VrFileList::IdShowDetails);
    new VrMenuSeparator(&viewMenu);
    new VrMenuRadio(&viewMenu, "Rows", fileBox, VrFileList::IdArrangeByRows);
    new VrMenuRadio(&viewMenu, "Columns", fileBox, VrFileList::IdArrangeByColumns);
    new VrMenuSeparator(&viewMenu);
    new VrMenuCheck(&viewMenu, "Hidden files", fileBox, VrFileList::IdToggleHidden);
    new VrMenuSeparator(&viewMenu);
    new VrMenuCheck(&viewMenu, "Preview images", fileBox, VrFileList::IdTogglePreviews);
    new VrMenuSeparator(&viewMenu);
    // The image sizes go through the selector, which translates each id into a pixel size for the
    // list.
    new VrMenuRadio(&viewMenu, "Normal images", this, IdNormalImages);
    new VrMenuRadio(&viewMenu, "Medium images", this, IdMediumImages);
    new VrMenuRadio(&viewMenu, "Giant images", this, IdGiantImages);
    new VrMenuCascade(&menu, "View", &viewMenu);

    // Unlike the other submenus this is the lasting pane that the toolbar button also opens, so
    // both places show the same bookmarks.
    new VrMenuCascade(&menu, "Bookmarks", bookmarkMenu);
    new VrMenuSeparator(&menu);

    new VrMenuCommand(&menu, "New directory...", this, IdNewDirectory);
    new VrMenuCommand(&menu, "Copy...", this, IdCopy);
    new VrMenuCommand(&menu, "Move...", this, IdMove);
    new VrMenuCommand(&menu, "Link...", this, IdLink);
    new VrMenuCommand(&menu, "Delete...", this, IdDelete);

    int32_t px = 0, py = 0;
    uint32_t buttons = 0;
    getRoot()->getCursorPosition(px, py, buttons);
    // The pane needs its window system resources before it can be popped up.
    menu.create();
    menu.popup(px, py);
    getApp()->runWhileShown(&menu);
    return 1;
}

int32_t VrFileSelector::onCmdDirectoryUp(VrObject*, VrSelector, void*)
{
    showDirectory(VrFileSystem::parentOf(listDirectory()), selectMode == SelectAnyFile);
    return 1;
}

// Update handlers answer by sending a command back to whoever asked, so one handler serves the
// toolbar button and the menu entry alike.
int32_t VrFileSelector::onUpdDirectoryUp(VrObject* sender, VrSelector, void*)
{
    const uint16_t answer = VrFileSystem::isTopLevel(listDirectory()) ? IdDisable : IdEnable;
    sender->handle(this, vrSelector(MsgCommand, answer), nullptr);
    return 1;
}

// The box passes the chosen path as data; null means there is nothing to go to. The result is
// written back to the box in case the list settled on another directory.
int32_t VrFileSelector::onCmdDirectoryBox(VrObject*, VrSelector, void* data)
{
    if (!data)
        return 1;
    fileBox->setDirectory(static_cast<const char*>(data));
    dirbox->setDirectory(fileBox->getDirectory());
    // Here the name denotes a subdirectory of the place just left. In the other modes the field is
    // kept.
    if (selectMode == SelectDirectory)
        filename->setText(VrString());
    return 1;
}

namespace {

// The ids arrive through a mapped range, so they must stay contiguous from IdNormalImages to
// IdGiantImages. Anything that is neither medium nor giant counts as normal, 32 pixels.
int32_t imageSizeOf(uint16_t id)
{
    switch (id) {
    case VrFileSelector::IdMediumImages:
        return 48;
    case VrFileSelector::IdGiantImages:
        return 64;
    default:
        return 32;
    }
}

} // namespace

int32_t VrFileSelector::onCmdImageSize(VrObject*, VrSelector selector, void*)
{
    fileBox->setImageSize(imageSizeOf(vrSelectorId(selector)));
    return 1;
}

int32_t VrFileSelector::onUpdImageSize(VrObject* sender, VrSelector selector, void*)
{
    // Each entry compares its own size with the list's, so a size set elsewhere to, say, 40 leaves
    // all three unchecked.
    const bool current = fileBox->getImageSize() == imageSizeOf(vrSelectorId(selector));
    sender->handle(this, vrSelector(MsgCommand, current ? IdCheck : IdUncheck), nullptr);
    return 1;
}

int32_t VrFileSelector::onCmdHome(VrObject*, VrSelector, void*)
{
    showDirectory(VrFileSystem::homeDirectory(), selectMode == SelectAnyFile);
    return 1;
}

int32_t VrFileSelector::onCmdWork(VrObject*, VrSelector, void*)
{
    // The process's working directory is read at the moment of the click, so a change made since
    // the selector was built is followed.
    showDirectory(VrFileSystem::currentDirectory(), selectMode == SelectAnyFile);
    return 1;
}

int32_t VrFileSelector::onCmdBookmark(VrObject*, VrSelector, void*)
{
    bookmarks->appendBookmark(listDirectory());
    return 1;
}

int32_t VrFileSelector::onCmdVisit(VrObject*, VrSelector, void* data)
{
    if (data)
        showDirectory(VrFileSystem::absolutePath(static_cast<const char*>(data)), selectMode == SelectAnyFile);
    return 1;
}

int32_t VrFileSelector::onCmdNewDirectory(VrObject*, VrSelector, void*)
{
    const VrString directory = listDirectory();
    // Serves as the suggestion on the way in and holds the user's text on the way out. A false
    // return means the dialog was dismissed, and nothing is created.
    VrString name = "DirectoryName";
    if (!getString(name, this, "Create New Directory", asLabel("Create new directory in: " + directory),
                   icons[int(Icon::NewFolder)]))
        return 1;
    const VrString path = VrFileSystem::absolutePath(VrFileSystem::join(directory, name));
    // Checked ahead of creation so that the user gets a message with the actual cause. The path is
    // passed as an argument and not as part of the format, so a "%" in it does no damage.
    if (VrFileSystem::exists(path)) {
        showError(this, BoxButtonsOk | BoxDecorations, "Already Exists", "File or directory %s already exists.\n", path.text());
        return 1;
    }
    if (!VrFileSystem::makeDirectory(path).ok()) {
        showError(this, BoxButtonsOk | BoxDecorations, "Cannot Create", "Cannot create directory %s.\n", path.text());
        return 1;
    }
    // Reached only on success: the selector moves into the new directory. After a failure the view
    // stays where it was.
    showDirectory(path, selectMode == SelectAnyFile);
    return 1;
}

int32_t VrFileSelector::onUpdNewDirectory(VrObject* sender, VrSelector, void*)
{
    const uint16_t answer = VrFileSystem::isWritableDirectory(listDirectory()) ? IdEnable : IdDisable;
    sender->handle(this, vrSelector(MsgCommand, answer), nullptr);
    return 1;
}

// Ignores the select mode, so directories are included even where they could not be accepted. The
// result is a copy of the paths, which matters to the callers: they open dialogs while looping,
// and the list may change in the meantime.
std::vector<VrString> VrFileSelector::selectedPaths() const
{
    std::vector<VrString> paths;
    for (int32_t i = 0; i < fileBox->getNumItems(); i++)
        if (fileBox->isItemSelected(i) && !isDotEntry(fileBox->getItemFilename(i)))
            paths.push_back(fileBox->getItemPathname(i));
    return paths;
}

// Mapped to the range from IdDelete to IdLink, so the ids of the file operations must stay
// adjacent, with no unrelated id between them.
int32_t VrFileSelector::onUpdSelected(VrObject* sender, VrSelector, void*)
{
    const uint16_t answer = selectedPaths().empty() ? IdDisable : IdEnable;
    sender->handle(this, vrSelector(MsgCommand, answer), nullptr);
    return 1;
}

// Asks about each path in turn: Yes deletes it, Cancel ends the loop, and any other answer moves
// on to the next. Files already deleted stay deleted after a Cancel.
int32_t VrFileSelector::onCmdDelete(VrObject*, VrSelector, void*)
{
    for (const VrString& path : selectedPaths()) {
        const int answer = showQuestion(this, BoxButtonsYesNoCancel | BoxDecorations, "Deleting files",
                                        "Are you sure you want to delete the file:\n\n%s", path.text());
        if (answer == AnswerCancel)
            break;
        if (answer != AnswerYes)
            continue;
        // The error box appears only if the removal failed, because && skips the second half on
        // success. Answering No there ends the whole run.
        if (!VrFileSystem::remove(path).ok() &&
            showError(this, BoxButtonsYesNo | BoxDecorations, "Error Deleting File",
                      "Unable to delete file:\n\n%s\n\nContinue with operation?", path.text()) == AnswerNo)
            break;
    }
    // Also reached after a Cancel, since earlier paths may already be gone.
    fileBox->rescan();
    return 1;
}

namespace {

// Asks whether to go on after a failed operation; false stops it.
bool continueAfterFailure(VrWindow* owner, int operation, const VrString& from, const VrString& to)
{
    int answer = 0;
    // The numbers are the Operation values cast by transfer(): 0 for copy, 1 for move and the rest
    // for link. Reordering the enum would show the wrong message.
    switch (operation) {
    case 0:
        answer = showError(owner, BoxButtonsYesNo | BoxDecorations, "Error Copying File",
                           "Unable to copy file:\n\n%s  to:  %s\n\nContinue with operation?", from.text(), to.text());
        break;
    case 1:
        answer = showError(owner, BoxButtonsYesNo | BoxDecorations, "Error Moving File",
                           "Unable to move file:\n\n%s  to:  %s\n\nContinue with operation?", from.text(), to.text());
        break;
    default:
        answer = showError(owner, BoxButtonsYesNo | BoxDecorations, "Error Linking File",
                           "Unable to link file:\n\n%s  to:  %s\n\nContinue with operation?", from.text(), to.text());
        break;
    }
    // Only an explicit No stops the run; any other result carries on.
    return answer != AnswerNo;
}

} // namespace

// Runs copy, move and link through one loop that asks for a target per selected path. The
// operations differ only in their texts, the suggested name and the file system call.
void VrFileSelector::transfer(Operation operation)
{
    struct Texts {
        const char* title;
        const char* label;
        const char* prefix;  // before the name in the suggested target; null: the path itself
    };
    // Indexed by the Operation value, so the rows must keep the order copy, move, link.
    static const Texts texts[] = {
        {"Copy File", "Copy file from location:\n\n", "CopyOf"},
        {"Move File", "Move file from location:\n\n", nullptr},
        {"Link File", "Link file from location:\n\n", "LinkTo"},
    };
    const Texts& text = texts[int(operation)];
    for (const VrString& path : selectedPaths()) {
        VrInputDialog dialog(this, text.title, asLabel(text.label + path + "\n\nto location:"));
        dialog.setColumns(60);
        const VrString directory = VrFileSystem::parentOf(path);
        // For "/home/u/a.txt" a copy suggests "/home/u/CopyOfa.txt" and a link
        // "/home/u/LinkToa.txt", so the suggestion differs from the source. A move offers the path
        // itself for editing.
        dialog.setText(text.prefix ? VrFileSystem::join(directory, text.prefix + VrFileSystem::nameOf(path)) : path);
        // Dismissing the dialog skips just this path; the next one is still offered.
        if (!dialog.execute(PlacementCursor))
            continue;
        const VrString target = VrFileSystem::absolutePath(dialog.getText());
        VrFileSystem::Result result;
        switch (operation) {
        case Operation::Copy:
            result = VrFileSystem::copy(path, target);
            break;
        case Operation::Move:
            result = VrFileSystem::move(path, target);
            break;
        case Operation::Link:
            result = VrFileSystem::link(path, target);
            break;
        }
        if (!result.ok() && !continueAfterFailure(this, int(operation), path, target))
            break;
    }
    fileBox->rescan();
}

int32_t VrFileSelector::onCmdMove(VrObject*, VrSelector, void*)
{
    transfer(Operation::Move);
    return 1;
}

int32_t VrFileSelector::onCmdCopy(VrObject*, VrSelector, void*)
{
    transfer(Operation::Copy);
    return 1;
}

int32_t VrFileSelector::onCmdLink(VrObject*, VrSelector, void*)
{
    transfer(Operation::Link);
    return 1;
}

// The order is the stream format and must match load() line by line. The bookmark list has no
// entry of its own, because it travels as the target of the pane's menu commands.
void VrFileSelector::save(VrStream& stream) const
{
    VrPacker::save(stream);
    stream.saveObject(fileBox);
    stream.saveObject(filename);
    stream.saveObject(filefilter);
    stream.saveObject(bookmarkMenu);
    stream.saveObject(readOnly);
    stream.saveObject(dirbox);
    stream.saveObject(accept);
    stream.saveObject(cancel);
    for (VrImage* icon : icons)
        stream.saveObject(icon);
    stream << selectMode;
}

void VrFileSelector::load(VrStream& stream)
{
    VrPacker::load(stream);
    stream.loadObject(fileBox);
    stream.loadObject(filename);
    stream.loadObject(filefilter);
    stream.loadObject(bookmarkMenu);
    stream.loadObject(readOnly);
    stream.loadObject(dirbox);
    stream.loadObject(accept);
    stream.loadObject(cancel);
    for (VrImage*& icon : icons)
        stream.loadObject(icon);
    stream >> selectMode;
    // A stream may hold a number that is no select mode; it falls back to SelectAnyFile so that
    // later comparisons work on a known value.
    if (selectMode > SelectDirectory)
        selectMode = SelectAnyFile;
    // Has to follow the loading of bookmarkMenu, whose entries it searches.
    adoptBookmarks();
}

// Does nothing without a pane or when a list is already owned, so a repeated call cannot replace
// the list.
void VrFileSelector::adoptBookmarks()
{
    // The pane's entries brought the bookmark list along as their target; the selector owns it.
    if (!bookmarkMenu || bookmarks)
        return;
    for (VrWindow* child = bookmarkMenu->getFirst(); child; child = child->getNext()) {
        // Separators and other windows can be children of the pane too, so the class is checked
        // before the cast.
        if (!child->inheritsFrom(&VrMenuCommand::metaClass))
            continue;
        VrObject* target = static_cast<VrMenuCommand*>(child)->getTarget();
        if (target && target->inheritsFrom(&VrBookmarkList::metaClass)) {
            // Takes ownership, and the first match is enough. Returning here keeps the fallback
            // below from replacing the adopted list.
            bookmarks.reset(static_cast<VrBookmarkList*>(target));
            return;
        }
    }
    // No entry led to a list, so an empty-handed selector gets a new one; onCmdBookmark() uses it
    // without a check.
    bookmarks = std::make_unique<VrBookmarkList>(getApp(), bookmarkMenu, this, IdVisit, "Visited Directories");
}

// Relies on load() having adopted the list already, as it registers the pointer held at this
// moment.
void VrFileSelector::claimLoaded(VrLoadCheck& check) const
{
    VrPacker::claimLoaded(check);
    // A list that two selectors took over would be deleted twice.
    check.claim(bookmarks.get(), this);
}

void VrFileSelector::checkLoaded(const VrLoadCheck& check) const
{
    VrPacker::checkLoaded(check);
    // Every part it drives is a window inside it.
    const VrWindow* parts[] = {fileBox, filename, filefilter, readOnly, dirbox, accept, cancel};
    // A null part passes; one that lies outside this selector makes the load be refused.
    for (const VrWindow* part : parts)
        if (part && !part->isChildOf(this))
            VrLoadCheck::refuse(__FILE__, __LINE__, className());
}
