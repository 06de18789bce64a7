// VrBookmarkList: the paths in their settings group and the pane entries that show them.
#include "VrBookmarkList.h"

#include "VrApp.h"
#include "VrMenuCommand.h"
#include "VrMenuPane.h"
#include "VrMenuSeparator.h"
#include "VrOutput.h"
#include "VrRegistry.h"
#include "VrStream.h"

#include <algorithm>

VR_MESSAGE_MAP(VrBookmarkList) = {
    VR_MAP(MsgCommand, VrBookmarkList::IdClear, &VrBookmarkList::onCmdClear),
    VR_MAP_RANGE(MsgCommand, VrBookmarkList::IdBookmark, VrBookmarkList::IdLastBookmark,
                 &VrBookmarkList::onCmdBookmark),
};

VR_IMPLEMENT_MAP(VrBookmarkList, VrObject)

namespace {

VrString keyOf(int32_t index)
{
    return VrStringFromFormat("FILE%d", int(index + 1));
}

// A path as a menu label: "&" would mark a mnemonic and a tab would start the accelerator.
VrString labelOf(const VrString& path)
{
    VrString label;
    for (int i = 0; i < path.length(); ++i) {
        char c = path[i];
        if (c == '&')
            label += "&&";
        else if (c == '\t')
            label += ' ';
        else
            label += c;
    }
    return label;
}

} // namespace

VrBookmarkList::VrBookmarkList(VrApp* application, VrMenuPane* pane, VrObject* tgt, uint16_t selector,
                               const char* groupName)
    : app(application), target(tgt), message(selector), group(groupName)
{
    separator = new VrMenuSeparator(pane);
    for (int32_t i = 0; i < MaxBookmarks; ++i)
        entries[i] = new VrMenuCommand(pane, VrString(), this, uint16_t(IdBookmark + i));
    if (VrEventLoop* loop = app ? app->eventLoop() : nullptr)
        paneWatch = std::make_unique<VrEventLoop::Watch>(*loop, pane);
    readSettings();
    showEntries();
}

VrBookmarkList::~VrBookmarkList()
{
    if (paneWatch && paneWatch->alive())
        for (VrMenuCommand* entry : entries)
            entry->setTarget(nullptr);
}

void VrBookmarkList::save(VrStream& stream) const
{
    VrObject::save(stream);
    stream.saveObject(target);
    stream << message << group;
    stream.saveObject(separator);
    for (const VrMenuCommand* entry : entries)
        stream.saveObject(entry);
}

void VrBookmarkList::load(VrStream& stream)
{
    VrObject::load(stream);
    stream.loadObject(target);
    stream >> message >> group;
    stream.loadObject(separator);
    for (VrMenuCommand*& entry : entries)
        stream.loadObject(entry);
    app = VrApp::instance();
    if (app && !group.isEmpty())
        readSettings();
}

void VrBookmarkList::forgetLoadedLinks(const VrLoadCheck& check)
{
    VrObject::forgetLoadedLinks(check);
    target = nullptr;
    separator = nullptr;
    for (VrMenuCommand*& entry : entries)
        entry = nullptr;
}

void VrBookmarkList::readSettings()
{
    paths.clear();
    // Gaps in the keys are passed over, so a hand-edited file still shows what it holds.
    for (int32_t i = 0; i < MaxBookmarks * 10 && int32_t(paths.size()) < MaxBookmarks; ++i) {
        const char* text = app->reg().readStringEntry(group.text(), keyOf(i).text(), nullptr);
        if (text && *text && std::find(paths.begin(), paths.end(), VrString(text)) == paths.end())
            paths.emplace_back(text);
    }
}

void VrBookmarkList::writeSettings() const
{
    if (!app)
        return;
    app->reg().deleteSection(group.text());
    for (size_t i = 0; i < paths.size(); ++i)
        app->reg().writeStringEntry(group.text(), keyOf(int32_t(i)).text(), paths[i].text());
}

void VrBookmarkList::showEntries()
{
    if (!separator)
        return;
    for (int32_t i = 0; i < MaxBookmarks; ++i) {
        VrMenuCommand* entry = entries[i];
        if (!entry)
            continue;
        if (i < int32_t(paths.size())) {
            entry->setText(labelOf(paths[size_t(i)]));
            entry->show();
        } else {
            entry->setText(VrString());
            entry->hide();
        }
        entry->recalc();
    }
    if (paths.empty())
        separator->hide();
    else
        separator->show();
    separator->recalc();
}

void VrBookmarkList::appendBookmark(const VrString& path)
{
    if (path.isEmpty())
        return;
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
    if (int32_t(paths.size()) > MaxBookmarks)
        paths.resize(MaxBookmarks);
    writeSettings();
    showEntries();
}

void VrBookmarkList::clearBookmarks()
{
    paths.clear();
    if (app)
        app->reg().deleteSection(group.text());
    showEntries();
}

const VrString& VrBookmarkList::getBookmark(int32_t index) const
{
    if (index < 0 || index >= getNumBookmarks())
        fatalError("%s::getBookmark: index out of range.\n", className());
    return paths[size_t(index)];
}

VrMenuCommand* VrBookmarkList::getEntry(int32_t index) const
{
    if (index < 0 || index >= MaxBookmarks)
        fatalError("%s::getEntry: index out of range.\n", className());
    return entries[index];
}

int32_t VrBookmarkList::onCmdClear(VrObject*, VrSelector, void*)
{
    clearBookmarks();
    return 1;
}

int32_t VrBookmarkList::onCmdBookmark(VrObject*, VrSelector selector, void*)
{
    int32_t index = vrSelectorId(selector) - IdBookmark;
    if (index >= getNumBookmarks())
        return 1;
    // A copy: the target may add or clear bookmarks while it holds the text.
    VrString path = paths[size_t(index)];
    if (target)
        target->handleGuarded(this, vrSelector(MsgCommand, message), const_cast<char*>(path.text()));
    return 1;
}
