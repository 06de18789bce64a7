// QValueList and QMemArray, and the memory exceptions of the containers.
#include "MemoryFailure.h"
#include "qdict.h"
#include "qmemarray.h"
#include "qptrlist.h"
#include "qptrvector.h"
#include "qvaluelist.h"
#include "VrStringPrinter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The text of a line of one of our headers.
// Reports name a container header "include/<name>"; it lives in the core module's folder.
std::string sourceLine(const std::string& file, int line)
{
    // Turns "include/qdictbase.h" into "include/core/qdictbase.h"; a path without the prefix is
    // used as it stands.
    const std::string prefix = "include/";
    const std::string path = file.rfind(prefix, 0) == 0 ? prefix + "core/" + file.substr(prefix.size()) : file;
    std::ifstream in(std::string(VR_SOURCE_DIR) + "/" + path);
    std::string text;
    // Lines count from 1, and the loop head does all the work: text ends up holding the last line
    // read. If the file cannot be opened it stays empty, so the search for the macro name fails.
    for (int i = 0; i < line && std::getline(in, text); ++i) {
    }
    return text;
}

} // namespace

TEST(QValueList, ValuesInOrder)
{
    QValueList<VrString> list;
    list.append("b");
    list.prepend("a");
    // The list is now a, b, c, b. contains counts matches and finds 2, remove takes out both and
    // returns 2, and insert puts the new value in front of "c".
    list << "c" << "b";
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.first(), "a");
    EXPECT_EQ(list.last(), "b");
    EXPECT_EQ(list[2], "c");
    EXPECT_EQ(list.findIndex("c"), 2);
    EXPECT_EQ(list.findIndex("z"), -1);
    EXPECT_EQ(list.contains("b"), 2);
    EXPECT_EQ(list.remove(VrString("b")), 2);
    auto at = list.insert(list.find("c"), "between");
    EXPECT_EQ(*at, "between");
    std::vector<std::string> seen;
    for (const VrString& s : list)
        seen.emplace_back(s.text());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "between", "c"}));

    QValueList<VrString> copy(list);
    // Clearing the original must leave the copy with its three values.
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(copy.count(), 3);
}

// The failing call runs in a child process, so the test program itself survives and can compare
// the message.
TEST(QValueListDeathTest, IndexOutsideTheListIsFatal)
{
    QValueList<int> list;
    EXPECT_DEATH(list.first(), "QValueList::first: index 0 outside a list of 0 values");
}

TEST(QMemArray, PlainValuesInOneBlock)
{
    QMemArray<int> array(3);
    EXPECT_EQ(array.size(), 3);
    EXPECT_EQ(array[0] + array[1] + array[2], 0);
    array.fill(7);
    array.append(1);
    // Growing keeps the old values and fills the new places with 0, giving 7, 7, 7, 1, 0, 0.
    array.resize(6);
    const int expected[] = {7, 7, 7, 1, 0, 0};
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), std::vector<int>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(array.data()[3], 1);
    EXPECT_EQ(array.find(0), 4);
    // The second argument is the index to start from, so the match at 0 is passed over.
    EXPECT_EQ(array.find(7, 1), 1);
    EXPECT_EQ(array.contains(7), 3);
    // Removes two values from index 1 on, which leaves 7, 1, 0, 0.
    array.remove(1, 2);
    EXPECT_EQ(array.size(), 4);
    // bsearch needs sorted values: after this the array is 0, 0, 1, 7, so 7 is at 3 and the absent
    // 5 gives -1.
    array.sort();
    EXPECT_EQ(array.bsearch(7), 3);
    EXPECT_EQ(array.bsearch(5), -1);
    array.truncate(2);
    EXPECT_EQ(array.size(), 2);
    const int source[] = {4, 5};
    QMemArray<int> other;
    other.assign(source, 2);
    EXPECT_EQ(other.at(1), 5);
    EXPECT_FALSE(other == array);
}

TEST(QMemArrayDeathTest, AtOutsideTheArrayIsFatal)
{
    QMemArray<int> array(2);
    EXPECT_DEATH(array.at(2), "QMemArray::at: index 2 outside an array of 2 values");
}

TEST(Containers, AllocationFailuresNameTheHeaderAndLineOfTheOperation)
{
    QPtrList<int> list;
    QPtrVector<int> vector;
    QValueList<int> values;
    QMemArray<int> array;
    QDict<int> dict;
    // Made before any operation runs, so that the failure reported for an insert comes from the
    // dictionary and not from building the key.
    const VrString key("key");
    const struct {
        const char* header;
        // The operations capture the containers by reference, so what a failed call leaves behind
        // is still visible after the loop.
        std::function<void()> operation;
    } cases[] = {
        {"include/qptrlist.h", [&] { list.append(nullptr); }},
        {"include/qptrvector.h", [&] { vector.append(nullptr); }},
        {"include/qvaluelist.h", [&] { values.append(1); }},
        {"include/qmemarray.h", [&] { array.resize(10); }},
        {"include/qdictbase.h", [&] { dict.insert(key, nullptr); }},
        {"include/qdictbase.h", [&] { dict.resize(31); }},
    };
    for (const auto& c : cases) {
        MemoryFailure failure = memoryFailureOf(c.operation);
        ASSERT_TRUE(failure.thrown) << c.header;
        EXPECT_EQ(failure.code, 0xFFFCu);
        EXPECT_EQ(failure.file, c.header);
        // The reported line must be the one that holds the guarded allocation, which ties the
        // exception to the operation in the header and not to a shared helper.
        EXPECT_NE(sourceLine(failure.file, failure.line).find("VR_ALLOC_GUARDED"), std::string::npos)
            << failure.file << ":" << failure.line;
    }
    // A failed operation must change nothing: no container gained a value, and the dictionary
    // still has its 17 buckets after the failed resize to 31.
    EXPECT_EQ(list.count() + vector.size() + values.count() + array.size() + dict.count(), 0);
    EXPECT_EQ(dict.size(), 17);
}
