// Fuzz target: object graphs loaded from arbitrary bytes. The first byte picks the byte order, what
// the caller expects, and whether the rest is the stream itself or changes to a valid saved graph:
// of nodes that share and cycle, of library windows (composites, a spinner with its parts, a GL
// canvas share ring, an accelerator table) or of GL groups. Refused data must end in
// VrIOException, never in a crash, a singleton made or a leak; an accepted graph is deleted
// through its owners, with the real destructors.
#include "VrAccelTable.h"
#include "VrComposite.h"
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrGLCanvas.h"
#include "VrGLGroup.h"
#include "VrGLLine.h"
#include "VrGLPoint.h"
#include "VrLoadCheck.h"
#include "VrMemoryStream.h"
#include "VrObject.h"
#include "VrObjectListOf.h"
#include "VrSpinner.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace {

// Nodes load a value, a reference to another node and a list of nodes, so the data can build
// shared references and cycles. They own nothing; every node alive is tracked and freed after
// each input.
std::set<VrObject*>& liveNodes()
{
    static std::set<VrObject*> nodes;
    return nodes;
}

class FuzzNode : public VrObject {
    VR_DECLARE(FuzzNode)
public:
    FuzzNode() { liveNodes().insert(this); }
    ~FuzzNode() override { liveNodes().erase(this); }

    FuzzNode(int32_t value, FuzzNode* peer) : FuzzNode()
    {
        this->value = value;
        this->peer = peer;
    }
    void setPeer(FuzzNode* node) { peer = node; }
    void append(FuzzNode* child) { children.append(child); }

    void save(VrStream& stream) const override
    {
        VrObject::save(stream);
        stream << value;
        stream.saveObject(peer);
        children.save(stream);
    }
    void load(VrStream& stream) override
    {
        VrObject::load(stream);
        stream >> value;
        stream.loadObject(peer);
        children.load(stream);
    }

private:
    int32_t value = 0;
    FuzzNode* peer = nullptr;
    VrObjectListOf<FuzzNode> children;
};
VR_IMPLEMENT(FuzzNode, VrObject)

class FuzzLeaf : public FuzzNode {
    VR_DECLARE(FuzzLeaf)
public:
    FuzzLeaf() = default;
    explicit FuzzLeaf(int32_t value) : FuzzNode(value, nullptr) {}
};
VR_IMPLEMENT(FuzzLeaf, FuzzNode)

class FuzzSingleton : public VrObject {
    VR_DECLARE(FuzzSingleton)
public:
    FuzzSingleton() { __builtin_trap(); }
};
VR_IMPLEMENT(FuzzSingleton, VrObject, VrClassRecord::Singleton)

std::vector<uint8_t> saved(const VrObject& object, bool swap)
{
    VrMemoryStream stream;
    stream.swapBytes(swap);
    stream.open(VrStream::Saving);
    stream.saveObject(&object);
    std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
    stream.close();
    return bytes;
}

// A graph with a shared child, a cycle, a subclass and a null.
std::vector<uint8_t> savedNodes(bool swap)
{
    FuzzNode root(1, nullptr);
    FuzzLeaf leaf(3);
    FuzzNode shared(2, &leaf);
    leaf.setPeer(&root);
    root.append(&shared);
    root.append(&leaf);
    root.append(&shared);
    root.append(nullptr);
    return saved(root, swap);
}

// The top of the saved window tree: made on a desk, so that its children are written as a
// shell's are, but without the desk as its owner, so that the desk is not written with it.
class FuzzShell : public VrComposite {
    VR_DECLARE(FuzzShell)
public:
    FuzzShell() = default;
    explicit FuzzShell(VrWindow* desk) : VrComposite(desk, 0, 0, 0, 100, 100) { owner = nullptr; }
};
VR_IMPLEMENT(FuzzShell, VrComposite)

// A window tree: composites, a plain window with an accelerator table and a focused child, a
// spinner with its field and arrows, and two GL canvases in one share ring.
std::vector<uint8_t> savedWindows(bool swap)
{
    VrComposite desk;
    auto& top = *new FuzzShell(&desk);
    auto* frame = new VrComposite(&top, 0, 1, 2, 30, 40);
    auto* plain = new VrWindow(frame, 0, 3, 4, 10, 10);
    plain->setAccelTable(new VrAccelTable);
    new VrWindow(plain, 0, 0, 0, 5, 5);
    new VrSpinner(&top, 4, nullptr, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
    auto* canvas = new VrGLCanvas(&top, nullptr);
    new VrGLCanvas(frame, nullptr, canvas);
    return saved(top, swap);
}

// A GL group holding points, a line and a group of its own.
std::vector<uint8_t> savedGroups(bool swap)
{
    VrGLGroup outer;
    outer.append(new VrGLPoint(1, 2, 3));
    auto* inner = new VrGLGroup;
    inner->append(new VrGLPoint(4, 5, 6));
    inner->append(new VrGLLine(VrVector3(0, 0, 0), VrVector3(1, 1, 1)));
    outer.append(inner);
    return saved(outer, swap);
}

// One of the saved graphs with the input XORed over it; input beyond its end is appended.
std::vector<uint8_t> changedGraph(bool swap, uint8_t which, const uint8_t* changes, size_t size)
{
    static const std::vector<uint8_t> graphs[3][2] = {{savedNodes(false), savedNodes(true)},
                                                      {savedWindows(false), savedWindows(true)},
                                                      {savedGroups(false), savedGroups(true)}};
    std::vector<uint8_t> bytes = graphs[which % 3][swap ? 1 : 0];
    for (size_t i = 0; i < size; i++) {
        if (i < bytes.size())
            bytes[i] ^= changes[i];
        else
            bytes.push_back(changes[i]);
    }
    return bytes;
}

void freeNodes()
{
    const std::vector<VrObject*> nodes(liveNodes().begin(), liveNodes().end());
    for (VrObject* node : nodes)
        delete node;
}

// An accepted graph goes through its owners: the top first, then every made object that no made
// object owns (a target, a cursor or a window of no parent), each with what it owns.
void deleteAccepted(VrObject* top, const std::vector<VrObject*>& made)
{
    std::vector<VrObject*> roots;
    {
        VrLoadCheck check(made);
        check.run();
        for (VrObject* object : made)
            if (object && object != top && !check.ownerOf(object) && !liveNodes().contains(object))
                roots.push_back(object);
    }
    if (!liveNodes().contains(top))
        delete top;
    for (VrObject* root : roots)
        delete root;
}

} // namespace

// The exception framework on for the fuzzing thread, as the test main has it. The process object
// stays out: its crash handlers would stand in the way of the fuzzer's own.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    VrException_TIB::setFrameworkEnabled(true);
    VrException_TIB::attachThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool swap = (data[0] & 1) != 0;
    const bool anyClass = (data[0] & 2) != 0;
    const bool changeGraph = (data[0] & 4) != 0;
    const uint8_t graph = uint8_t(data[0] >> 3);

    enterTryLevel(__FILE__, __LINE__);
    {
        std::vector<uint8_t> bytes;
        if (changeGraph)
            bytes = changedGraph(swap, graph, data + 1, size - 1);
        else
            bytes.assign(data + 1, data + size);
        VrMemoryStream stream;
        stream.swapBytes(swap);
        VrObject* object = nullptr;
        try {
            stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
            if (anyClass)
                stream.loadObject(object);
            else
                stream.loadObject(object, graph % 3 == 0 ? FuzzNode::metaClass
                                                         : graph % 3 == 1 ? VrWindow::metaClass : VrGLObject::metaClass);
        } catch (const VrException&) {
        }
        if (object != nullptr)
            deleteAccepted(object, stream.madeObjects());
        stream.close();
    }
    freeNodes();
    leaveTryLevel();
    return 0;
}
