// Object graphs from a stream that is not what a save writes: windows whose links disagree or run
// in a circle, owned objects named by two owners, a group holding a child twice or itself, a
// broken canvas share ring and a spinner working through another window's parts. Each is refused
// with VrIOException before anything is handed over, and every object made is deleted once (the
// sanitizers see a double delete or a leak).
#include "VrAccelTable.h"
#include "VrArrowButton.h"
#include "VrComposite.h"
#include "VrGLCanvas.h"
#include "VrGLGroup.h"
#include "VrGLPoint.h"
#include "VrIOException.h"
#include "VrMemoryStream.h"
#include "VrSpinner.h"
#include "VrTextField.h"
#include "VrTestRoundTrip.h"
#include "VrWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A window that writes itself with some of its links changed, as a damaged file carries it; in
// memory it stays sound.
class MisSavedWindow : public VrComposite {
    VR_DECLARE(MisSavedWindow)

public:
    struct Links {
        VrWindow* parent;
        VrWindow* first;
        VrWindow* last;
        VrWindow* next;
        VrWindow* prev;
        VrWindow* focus;
        VrAccelTable* table;
    };

    MisSavedWindow() = default;
    explicit MisSavedWindow(VrWindow* parent) : VrComposite(parent, 0, 0, 0, 20, 20) {}
    // As a shell made on its own: no owner, so that the desk it lies on is not written with it.
    void disown() { owner = nullptr; }

    Links links() const { return {parent, firstChild, lastChild, nextSibling, prevSibling, focusChild, accelTable}; }
    void save(VrStream& stream) const override
    {
        auto& self = const_cast<MisSavedWindow&>(*this);
        const Links kept = links();
        if (damage)
            self.setLinks(damage(kept));
        VrComposite::save(stream);
        self.setLinks(kept);
    }

    std::function<Links(Links)> damage;

private:
    void setLinks(const Links& l)
    {
        std::tie(parent, firstChild, lastChild, nextSibling, prevSibling, focusChild, accelTable) =
            std::tie(l.parent, l.first, l.last, l.next, l.prev, l.focus, l.table);
    }
};
VR_IMPLEMENT(MisSavedWindow, VrComposite)

// A group that writes the children it is given instead of its own.
class MisSavedGroup : public VrGLGroup {
    VR_DECLARE(MisSavedGroup)

public:
    void save(VrStream& stream) const override
    {
        VrGLObject::save(stream);
        VrObjectListOf<VrGLObject> list;
        for (const VrGLObject* object : written)
            list.append(const_cast<VrGLObject*>(object));
        list.save(stream);
    }

    std::vector<const VrGLObject*> written;
};
VR_IMPLEMENT(MisSavedGroup, VrGLGroup)

// A canvas that writes the share-ring neighbours it is given.
class MisSavedCanvas : public VrGLCanvas {
    VR_DECLARE(MisSavedCanvas)

public:
    void save(VrStream& stream) const override
    {
        VrCanvas::save(stream);
        stream.saveObject(next);
        stream.saveObject(prev);
    }

    const VrGLCanvas* next = nullptr;
    const VrGLCanvas* prev = nullptr;
};
VR_IMPLEMENT(MisSavedCanvas, VrGLCanvas)

// A spinner that writes the parts it is given.
class MisSavedSpinner : public VrSpinner {
    VR_DECLARE(MisSavedSpinner)

public:
    void save(VrStream& stream) const override
    {
        VrPacker::save(stream);
        stream.saveObject(field);
        stream.saveObject(nullptr);
        stream.saveObject(nullptr);
        stream << int32_t(0) << int32_t(100) << int32_t(1) << int32_t(5);
    }

    const VrWindow* field = nullptr;
};
VR_IMPLEMENT(MisSavedSpinner, VrSpinner)

std::vector<uint8_t> saved(const VrObject& object)
{
    VrMemoryStream out;
    out.open(VrStream::Saving);
    out.saveObject(&object);
    std::vector<uint8_t> bytes(out.data(), out.data() + out.size());
    out.close();
    return bytes;
}

// Loads the bytes, expecting the refusal; answers the message.
std::string refusal(const std::vector<uint8_t>& bytes)
{
    VrMemoryStream in;
    in.open(VrStream::Loading, bytes.data(), int64_t(bytes.size()));
    VrObject* loaded = nullptr;
    std::string message;
    try {
        in.loadObject(loaded);
        ADD_FAILURE() << "the graph loaded as a " << (loaded ? loaded->className() : "null");
        delete loaded;
    } catch (const VrIOException& error) {
        message = error.message().text();
    }
    EXPECT_EQ(loaded, nullptr);
    in.close();
    return message;
}

constexpr const char* Refused = "do not form a sound tree";

// A top window with two children, each with a child of its own: the first child is damaged.
struct WindowCase {
    const char* name;
    std::function<MisSavedWindow::Links(MisSavedWindow::Links, MisSavedWindow& top, MisSavedWindow& other)> damage;
};

std::ostream& operator<<(std::ostream& out, const WindowCase& c) { return out << c.name; }

class LoadedWindowGraph : public testing::TestWithParam<WindowCase> {};

// Under a desk of its own, the top window is written as a shell is: without parent and siblings.
TEST_P(LoadedWindowGraph, IsRefusedAndWhatWasMadeIsDeleted)
{
    VrComposite desk;
    auto& top = *new MisSavedWindow(&desk);
    top.disown();
    auto* first = new MisSavedWindow(&top);
    auto* second = new MisSavedWindow(&top);
    new MisSavedWindow(first);
    new MisSavedWindow(second);
    first->setAccelTable(new VrAccelTable);
    second->setAccelTable(new VrAccelTable);
    first->damage = [&](MisSavedWindow::Links links) { return GetParam().damage(links, top, *second); };

    const int32_t windowsBefore = VrWindow::windowCount();
    const std::string message = refusal(saved(top));
    EXPECT_NE(message.find(Refused), std::string::npos) << message;
    EXPECT_EQ(VrWindow::windowCount(), windowsBefore) << "every loaded window is deleted";
}

INSTANTIATE_TEST_SUITE_P(
    Damage, LoadedWindowGraph,
    testing::Values(
        WindowCase{"FirstChildIsTheTopWindow",
                   [](MisSavedWindow::Links l, MisSavedWindow& top, MisSavedWindow&) {
                       l.first = l.last = &top;
                       return l;
                   }},
        WindowCase{"OwnNextSibling",
                   [](MisSavedWindow::Links l, MisSavedWindow&, MisSavedWindow&) {
                       l.next = l.first->getParent();
                       return l;
                   }},
        WindowCase{"OwnChild",
                   [](MisSavedWindow::Links l, MisSavedWindow&, MisSavedWindow&) {
                       l.first = l.last = l.first->getParent();
                       return l;
                   }},
        WindowCase{"AcceleratorTableOfAnother",
                   [](MisSavedWindow::Links l, MisSavedWindow&, MisSavedWindow& other) {
                       l.table = other.getAccelTable();
                       return l;
                   }},
        WindowCase{"ChildOfAnother",
                   [](MisSavedWindow::Links l, MisSavedWindow&, MisSavedWindow& other) {
                       l.first = l.last = other.getFirst();
                       return l;
                   }},
        WindowCase{"ParentThatDoesNotListIt",
                   [](MisSavedWindow::Links l, MisSavedWindow&, MisSavedWindow& other) {
                       l.parent = &other;
                       return l;
                   }},
        WindowCase{"LastChildNotTheLast",
                   [](MisSavedWindow::Links l, MisSavedWindow&, MisSavedWindow&) {
                       l.last = nullptr;
                       return l;
                   }},
        WindowCase{"FocusOutsideItsChildren",
                   [](MisSavedWindow::Links l, MisSavedWindow& top, MisSavedWindow&) {
                       l.focus = &top;
                       return l;
                   }}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST(LoadedWindowGraph, SoundTreeStillLoads)
{
    VrComposite desk;
    auto& top = *new MisSavedWindow(&desk);
    top.disown();
    auto* first = new MisSavedWindow(&top);
    new MisSavedWindow(&top);
    new MisSavedWindow(first);
    first->setAccelTable(new VrAccelTable);
    first->setFocus();
    auto* loaded = vrTestRoundTrip<MisSavedWindow>(&top);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->numChildren(), 2);
    EXPECT_NE(loaded->getFirst()->getAccelTable(), nullptr);
    EXPECT_EQ(loaded->getFocus(), loaded->getFirst());
    delete loaded;
}

TEST(LoadedGroupGraph, ChildTwiceOrItselfIsRefused)
{
    VrGLPoint point(1, 2, 3);
    MisSavedGroup twice;
    twice.written = {&point, &point};
    EXPECT_NE(refusal(saved(twice)).find(Refused), std::string::npos);

    MisSavedGroup itself;
    itself.written = {&point, &itself};
    EXPECT_NE(refusal(saved(itself)).find(Refused), std::string::npos);

    // Two groups that hold each other.
    MisSavedGroup outer;
    MisSavedGroup inner;
    outer.written = {&inner};
    inner.written = {&outer};
    EXPECT_NE(refusal(saved(outer)).find(Refused), std::string::npos);
}

TEST(LoadedCanvasGraph, ShareRingWhoseLinksDisagreeIsRefused)
{
    // a -> b -> a, but b names itself as the one before it.
    MisSavedCanvas a;
    MisSavedCanvas b;
    a.next = a.prev = &b;
    b.next = &a;
    b.prev = &b;
    EXPECT_NE(refusal(saved(a)).find(Refused), std::string::npos);

    // A sound ring of two loads, and each member leaves it when deleted.
    b.prev = &a;
    VrGLCanvas* loaded = vrTestRoundTrip<VrGLCanvas>(&a);
    ASSERT_NE(loaded, nullptr);
    VrGLCanvas* other = loaded->getShareNext();
    ASSERT_NE(other, loaded);
    EXPECT_EQ(other->getShareNext(), loaded);
    delete other;
    EXPECT_EQ(loaded->getShareNext(), loaded);
    delete loaded;
}

TEST(LoadedSpinnerGraph, FieldThatIsNotItsOwnChildIsRefused)
{
    VrComposite elsewhere;
    auto* field = new VrTextField(&elsewhere, 5, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    MisSavedSpinner spinner;
    spinner.field = field;
    const int32_t windowsBefore = VrWindow::windowCount();
    EXPECT_NE(refusal(saved(spinner)).find(Refused), std::string::npos);
    EXPECT_EQ(VrWindow::windowCount(), windowsBefore);
}

} // namespace
