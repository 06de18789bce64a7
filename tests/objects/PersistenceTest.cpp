// Saving and loading objects by class name: shared references and cycles come back as one
// object each, and stream data can create only what the caller expects.
#include "VrClassRecord.h"
#include "VrException.h"
#include "VrIOException.h"
#include "VrMemoryStream.h"
#include "VrObject.h"
#include "VrObjectListOf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

// Outside the unnamed namespace: there, an abstract class nothing derives from leaves its
// dispatch unused, which the compiler rejects.
class StoreAbstract : public VrObject {
    VR_DECLARE(StoreAbstract)
public:
    virtual void act() = 0;
};
VR_IMPLEMENT(StoreAbstract, VrObject)

namespace {

// Every test object in existence, so that a test can free what a failed load left behind.
std::set<VrObject*>& liveObjects()
{
    static std::set<VrObject*> objects;
    return objects;
}

// A node with a value, a reference to any object and a list of child nodes; it does not own
// what it points at, so tests free a loaded graph through collect().
class StoreNode : public VrObject {
    VR_DECLARE(StoreNode)
public:
    StoreNode() { liveObjects().insert(this); }
    ~StoreNode() override { liveObjects().erase(this); }

    int32_t value = 0;
    VrObject* peer = nullptr;
    VrObjectListOf<StoreNode> children;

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
};
VR_IMPLEMENT(StoreNode, VrObject)

class StoreLeaf : public StoreNode {
    VR_DECLARE(StoreLeaf)
};
VR_IMPLEMENT(StoreLeaf, StoreNode)

// Not a node: loading it where a node is expected must fail.
class StoreStranger : public VrObject {
    VR_DECLARE(StoreStranger)
public:
    StoreStranger()
    {
        liveObjects().insert(this);
        made++;
    }
    ~StoreStranger() override { liveObjects().erase(this); }
    static inline int made = 0;
};
VR_IMPLEMENT(StoreStranger, VrObject)

// Stands for the application object: one per process, never made from data.
class StoreOnlyOne : public VrObject {
    VR_DECLARE(StoreOnlyOne)
public:
    StoreOnlyOne() { made++; }
    static inline int made = 0;
};
VR_IMPLEMENT(StoreOnlyOne, VrObject, VrClassRecord::Singleton)


std::vector<uint8_t> word(uint32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

void collect(VrObject* object, std::set<VrObject*>& seen)
{
    if (object == nullptr || !seen.insert(object).second)
        return;
    if (auto* node = dynamic_cast<StoreNode*>(object)) {
        collect(node->peer, seen);
        for (StoreNode* child : node->children)
            collect(child, seen);
    }
}

void destroy(VrObject* root)
{
    std::set<VrObject*> all;
    collect(root, all);
    for (VrObject* object : all)
        delete object;
}

// Throwing needs a guarded-block level on the test thread.
class PersistenceTest : public testing::Test {
protected:
    void SetUp() override { enterTryLevel(__FILE__, __LINE__); }
    void TearDown() override { leaveTryLevel(); }

    std::vector<uint8_t> saved(const VrObject* object, bool swap)
    {
        VrMemoryStream stream;
        stream.swapBytes(swap);
        EXPECT_TRUE(stream.open(VrStream::Saving));
        stream.saveObject(object);
        std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
        EXPECT_TRUE(stream.close());
        return bytes;
    }

    template <typename T>
    T* loaded(const std::vector<uint8_t>& bytes, bool swap)
    {
        VrMemoryStream stream;
        stream.swapBytes(swap);
        EXPECT_TRUE(stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size())));
        T* object = nullptr;
        stream.loadObject(object);
        EXPECT_TRUE(stream.close());
        return object;
    }

    // A stream holding one object record: the class name and whatever data follows.
    static std::vector<uint8_t> record(const char* className, const std::vector<uint8_t>& data = {})
    {
        const uint32_t length = uint32_t(std::strlen(className) + 1);
        std::vector<uint8_t> bytes(8 + length);
        std::memcpy(bytes.data(), &length, 4);
        std::memcpy(bytes.data() + 8, className, length);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }

    // Loading must fail with a VrIOException whose message says this.
    template <typename T>
    void expectRefused(const std::vector<uint8_t>& bytes, const std::string& message)
    {
        VrMemoryStream stream;
        ASSERT_TRUE(stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size())));
        T* object = nullptr;
        try {
            stream.loadObject(object);
            ADD_FAILURE() << "loading succeeded, expected: " << message;
        } catch (const VrIOException& error) {
            EXPECT_STREQ(error.message().text(), message.c_str());
            EXPECT_EQ(error.code(), 0xFFF9u);
        }
        freeObjectsLeftBehind();
    }

    void freeObjectsLeftBehind()
    {
        std::vector<VrObject*> extra;
        for (VrObject* object : liveObjects())
            if (!objectsBefore.contains(object))
                extra.push_back(object);
        for (VrObject* object : extra)
            delete object;
    }

    std::set<VrObject*> objectsBefore = liveObjects();
};

TEST_F(PersistenceTest, SharedReferencesAndCyclesComeBackAsOneObject)
{
    for (bool swap : {false, true}) {
        StoreNode root;
        StoreNode a;
        StoreLeaf b;
        root.value = 1;
        a.value = 2;
        b.value = -3;
        root.children.append(&a);
        root.children.append(&b);
        root.children.append(&a);
        root.children.append(nullptr);
        a.peer = &b;
        b.peer = &root;

        StoreNode* copy = loaded<StoreNode>(saved(&root, swap), swap);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, &root);
        EXPECT_STREQ(copy->className(), "StoreNode");
        EXPECT_EQ(copy->value, 1);
        EXPECT_EQ(copy->peer, nullptr);
        ASSERT_EQ(copy->children.count(), 4);
        StoreNode* a2 = copy->children[0];
        StoreNode* b2 = copy->children[1];
        EXPECT_EQ(copy->children[2], a2) << "one object saved twice loads as one";
        EXPECT_EQ(copy->children[3], nullptr);
        EXPECT_EQ(a2->value, 2);
        EXPECT_STREQ(b2->className(), "StoreLeaf");
        EXPECT_EQ(b2->value, -3);
        EXPECT_EQ(a2->peer, b2);
        EXPECT_EQ(b2->peer, copy) << "a reference back to the object being loaded";

        std::set<VrObject*> all;
        collect(copy, all);
        EXPECT_EQ(all.size(), 3u);
        destroy(copy);
    }
}

TEST_F(PersistenceTest, ByteOrderOfTheListCount)
{
    StoreNode root;
    StoreNode child;
    root.children.append(&child);
    root.children.append(&child);
    // "StoreNode" record, value, null peer, then the count 2.
    const size_t countAt = 4 + 4 + 10 + 4 + 4;
    const std::vector<uint8_t> plain = saved(&root, false);
    const std::vector<uint8_t> swapped = saved(&root, true);
    ASSERT_GT(plain.size(), countAt + 4);
    EXPECT_EQ(std::vector<uint8_t>(plain.begin() + countAt, plain.begin() + countAt + 4),
              (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(swapped.begin() + countAt, swapped.begin() + countAt + 4),
              (std::vector<uint8_t>{0, 0, 0, 2}));
}

TEST_F(PersistenceTest, UnknownClassIsRefused)
{
    expectRefused<VrObject>(record("StoreNothing"), "Unknown class 'StoreNothing' in stream");
    expectRefused<VrObject>(record(""), "Unknown class '' in stream");
    expectRefused<VrObject>(record("%1%2"), "Unknown class '%1%2' in stream");
}

TEST_F(PersistenceTest, OnlyClassesDerivedFromTheExpectedOneAreMade)
{
    StoreStranger::made = 0;
    expectRefused<StoreNode>(record("StoreStranger"), "Class 'StoreStranger' in stream is not a 'StoreNode'");
    expectRefused<StoreLeaf>(record("StoreNode"), "Class 'StoreNode' in stream is not a 'StoreLeaf'");

    // A stranger among a node's children, after a child that loaded well.
    const std::vector<uint8_t> child = record("StoreNode", join({word(1), word(0), word(0)}));
    const std::vector<uint8_t> root =
        record("StoreNode", join({word(7), word(0), word(2), child, record("StoreStranger")}));
    expectRefused<StoreNode>(root, "Class 'StoreStranger' in stream is not a 'StoreNode'");
    EXPECT_EQ(StoreStranger::made, 0);

    // A back reference is checked too: a stranger loaded as a peer may not come back as a child.
    const std::vector<uint8_t> strangerAsChild = record(
        "StoreNode", join({word(7), record("StoreStranger"), word(1), word(0x80000001u)}));
    expectRefused<StoreNode>(strangerAsChild,
                             "Object reference 1 names a 'StoreStranger' where a 'StoreNode' was expected");
    EXPECT_EQ(StoreStranger::made, 1);
}

TEST_F(PersistenceTest, SingletonAndAbstractClassesAreNeverMadeFromData)
{
    StoreOnlyOne::made = 0;
    expectRefused<VrObject>(record("StoreOnlyOne"), "Class 'StoreOnlyOne' cannot be created from a stream");
    EXPECT_EQ(StoreOnlyOne::made, 0);
    expectRefused<VrObject>(record("StoreAbstract"), "Class 'StoreAbstract' cannot be created from a stream");

    if (const VrClassRecord* app = VrClassRecord::findClass("VrApp")) {
        EXPECT_TRUE(app->isSingleton());
        expectRefused<VrObject>(record("VrApp"), "Class 'VrApp' cannot be created from a stream");
    }
}

} // namespace
