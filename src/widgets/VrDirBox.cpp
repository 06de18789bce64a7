// VrDirBox: the ancestors of the directory as indented list entries, and the path of the one
// chosen.
#include "VrDirBox.h"

#include "VrApp.h"
#include "VrFolderIcons.h"
#include "VrImage.h"
#include "VrList.h"
#include "VrLoadCheck.h"
#include "VrOutput.h"
#include "VrStream.h"

// Shows a directory as a static combo box whose list holds the root and one indented entry per
// path component. setDirectory normalises the path and rebuilds the list; getItemPath joins the
// entries back into a path. Choosing an ancestor runs both and then sends the full path to the
// target. Entry 0 is the root and entry i the i-th component, which getItemPath depends on.
VR_IMPLEMENT(VrDirBox, VrComboBox)

namespace {

// The non-empty components between the separators.
std::vector<VrString> components(const VrString& path)
{
    std::vector<VrString> parts;
    int start = 0;
    // /usr//lib/ gives usr and lib; a lone slash and the empty path give nothing.
    while (start <= path.length()) {
        int end = path.find('/', start);
        if (end < 0)
            end = path.length();
        if (end > start)
            parts.push_back(path.mid(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

VrDirBox::VrDirBox(VrWindow* parent, VrObject* tgt, uint16_t selector, uint32_t opts, int32_t xPos, int32_t yPos,
                   int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb)
    : VrComboBox(parent, 20, tgt, selector, opts | ComboBoxStatic, xPos, yPos, w, h, pl, pr, pt, pb),
      closedIcon(VrFolderIcons::makeSmallFolder(app, app->getBackColor(), false)),
      openIcon(VrFolderIcons::makeSmallFolder(app, app->getBackColor(), true))
{
    // The list entries take the icons, which exist by now because members are initialised before
    // the body runs.
    setDirectory("/");
}

VrDirBox::~VrDirBox() = default;

void VrDirBox::save(VrStream& stream) const
{
    VrComboBox::save(stream);
    stream << directory;
    stream.saveObject(closedIcon.get());
    stream.saveObject(openIcon.get());
}

void VrDirBox::load(VrStream& stream)
{
    VrComboBox::load(stream);
    stream >> directory;
    VrImage* closed = nullptr;
    VrImage* open = nullptr;
    // The loader fills plain pointers, which the smart pointers then take over.
    stream.loadObject(closed);
    stream.loadObject(open);
    closedIcon.reset(closed);
    openIcon.reset(open);
}

void VrDirBox::claimLoaded(VrLoadCheck& check) const
{
    VrComboBox::claimLoaded(check);
    check.claim(closedIcon.get(), this);
    check.claim(openIcon.get(), this);
}

void VrDirBox::forgetLoadedLinks(const VrLoadCheck& check)
{
    VrComboBox::forgetLoadedLinks(check);
    // The load that made them deletes them.
    (void)closedIcon.release();
    (void)openIcon.release();
}

void VrDirBox::create()
{
    // Null after forgetLoadedLinks. The icons are created before the base class goes on to the
    // pop-up with the list that shows them.
    if (closedIcon)
        closedIcon->create();
    if (openIcon)
        openIcon->create();
    VrComboBox::create();
}

void VrDirBox::setDirectory(const VrString& path)
{
    std::vector<VrString> parts = components(path);
    VrString normal;
    for (const VrString& part : parts)
        normal += "/" + part;
    if (normal.isEmpty())
        normal = "/";
    directory = normal;
    VrList* entries = getList();
    entries->clearItems();
    // For /usr/lib the entries are / at indent 0, usr at LevelIndent and lib at twice that; the
    // last one gets the open folder.
    entries->appendItem("/", parts.empty() ? openIcon.get() : closedIcon.get(), 0);
    for (size_t i = 0; i < parts.size(); ++i)
        entries->appendItem(parts[i], i + 1 == parts.size() ? openIcon.get() : closedIcon.get(),
                            int32_t(i + 1) * LevelIndent);
    // Puts just the last component in the field, so setText with the full path has to come after
    // it.
    VrComboBox::setCurrentItem(entries->getNumItems() - 1);
    setText(directory);
}

VrString VrDirBox::getItemPath(int32_t index) const
{
    if (index < 0 || index >= getNumItems())
        fatalError("%s::getItemPath: index out of range.\n", className());
    if (index == 0)
        return "/";
    VrString path;
    for (int32_t i = 1; i <= index; ++i)
        path += "/" + getItemText(i);
    return path;
}

void VrDirBox::itemChosen(int32_t index)
{
    VrString path = getItemPath(index);
    // With /usr/lib shown, choosing entry 1 makes /usr the directory, and lib leaves the list.
    setDirectory(path);
    if (target)
        target->handleGuarded(this, vrSelector(MsgCommand, message), const_cast<char*>(path.text()));
}
