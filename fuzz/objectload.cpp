// Fuzz target: object graphs loaded from arbitrary bytes. The first byte picks the byte order, what
// the caller expects, and whether the rest is the stream itself or changes to a valid saved graph.
// Refused data must end in VrIOException, never in a crash, a singleton made or a leak.
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrMemoryStream.h"
#include "VrObject.h"
#include "VrObjectListOf.h"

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

// A graph with a shared child, a cycle, a subclass and a null, saved in the given byte order:
// the starting point that changes are applied to, so that most inputs get past the class names.
std::vector<uint8_t> savedGraph(bool swap)
{
    FuzzNode root(1, nullptr);
    FuzzLeaf leaf(3);
    FuzzNode shared(2, &leaf);
    leaf.setPeer(&root);
    root.append(&shared);
    root.append(&leaf);
    root.append(&shared);
    root.append(nullptr);

    VrMemoryStream stream;
    stream.swapBytes(swap);
    stream.open(VrStream::Saving);
    stream.saveObject(&root);
    std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
    stream.close();
    return bytes;
}

// The graph with the input XORed over it; input beyond its end is appended.
std::vector<uint8_t> changedGraph(bool swap, const uint8_t* changes, size_t size)
{
    static const std::vector<uint8_t> graphs[2] = {savedGraph(false), savedGraph(true)};
    std::vector<uint8_t> bytes = graphs[swap ? 1 : 0];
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

    enterTryLevel(__FILE__, __LINE__);
    {
        std::vector<uint8_t> bytes;
        if (changeGraph)
            bytes = changedGraph(swap, data + 1, size - 1);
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
                stream.loadObject(object, FuzzNode::metaClass);
        } catch (const VrException&) {
        }
        if (object != nullptr && !liveNodes().contains(object))
            delete object;
        stream.close();
    }
    freeNodes();
    leaveTryLevel();
    return 0;
}
