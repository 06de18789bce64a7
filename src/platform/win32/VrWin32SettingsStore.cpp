// The settings store in the registry: a group is a key whose subkeys are the sections and
// whose sections' values are the entries. Names and texts cross as UTF-8 through the wide API.
#include "platform/VrOSSettingsStore.h"

#include "platform/win32/VrWin32Text.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// Every root other than Machine falls through to the current user's hive.
HKEY rootKey(VrOSSettingsStore::Root root)
{
    return root == VrOSSettingsStore::Root::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// An open registry key, closed when it goes.
class RegistryKey
{
public:
    RegistryKey() = default;
    ~RegistryKey()
    {
        if (handle)
            RegCloseKey(handle);
    }
    // A copy would hold the same handle, and both destructors would close it.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Asks for read access only, so a key the process may read but not write still opens. False
    // covers a missing key and a refused one alike.
    bool open(HKEY parent, const std::wstring& path)
    {
        return RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &handle) == ERROR_SUCCESS;
    }
    // Opens the key if it exists and otherwise makes it, along with missing parents in the path.
    // Write access is requested too, which storing and deleting values need.
    bool create(HKEY parent, const std::wstring& path)
    {
        return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                               nullptr, &handle, nullptr)
            == ERROR_SUCCESS;
    }
    HKEY get() const { return handle; }

private:
    HKEY handle = nullptr;
};

// Registry names compare without regard to case: a name that differs from a stored one
// only in case names the same value.
bool sameName(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// Upper bounds for the buffers of an enumeration. The two name lengths count characters without
// the terminating zero; the data size counts bytes.
struct Sizes
{
    DWORD longestSubkey = 0;
    DWORD longestValueName = 0;
    DWORD largestData = 0;
};

// The query's result is not checked, because the sizes are only first guesses: the enumerations
// grow their buffers when a name or value turns out longer.
Sizes sizesOf(HKEY key)
{
    Sizes sizes;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &sizes.longestSubkey, nullptr, nullptr,
                     &sizes.longestValueName, &sizes.largestData, nullptr, nullptr);
    return sizes;
}

// The names an enumeration gives index by index, its buffer grown when a name is longer than
// the key said.
template <class Enumerate> std::vector<std::wstring> namesFrom(DWORD longest, Enumerate enumerate)
{
    std::vector<std::wstring> names;
    // One more than the longest name, for the terminating zero the call writes.
    std::vector<wchar_t> name(longest + 1);
    for (DWORD index = 0;;) {
        // Set afresh each round: the call takes the buffer's capacity here and overwrites it with
        // the name's length.
        DWORD length = DWORD(name.size());
        const LONG result = enumerate(index, name.data(), &length);
        // The index stays put, so the same name is asked for again with the larger buffer.
        if (result == ERROR_MORE_DATA) {
            name.resize(name.size() * 2);
            continue;
        }
        // The end of the list and a real error both stop here, and the names gathered so far are
        // returned.
        if (result != ERROR_SUCCESS)
            return names;
        names.emplace_back(name.data(), length);
        ++index;
    }
}

std::vector<std::wstring> subkeyNames(HKEY key)
{
    return namesFrom(sizesOf(key).longestSubkey, [key](DWORD index, wchar_t* name, DWORD* length) {
        return RegEnumKeyExW(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

// The data of a value as text: string types from UTF-16, any other type byte for byte up to
// its first zero byte.
VrString textOf(DWORD type, const std::vector<BYTE>& data, DWORD size)
{
    // REG_EXPAND_SZ keeps its %variables% unexpanded, and of a REG_MULTI_SZ only the first string
    // is kept, since the text ends at the first zero.
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        const auto* chars = reinterpret_cast<const wchar_t*>(data.data());
        size_t length = size / sizeof(wchar_t);
        // Stored strings need not end in a zero, so the search is bounded by the size: 6 bytes
        // holding "abc" give length 3 with or without one following.
        for (size_t i = 0; i < length; ++i) {
            if (chars[i] == L'\0') {
                length = i;
                break;
            }
        }
        return VrString(vrUtf8FromWide(chars, int(length)).c_str());
    }
    std::string bytes(reinterpret_cast<const char*>(data.data()), size);
    return VrString(bytes.c_str());
}

// Every value of the key, whatever the length of its name or data.
std::vector<VrOSSettingsStore::Entry> entriesOf(HKEY key)
{
    std::vector<VrOSSettingsStore::Entry> entries;
    const Sizes sizes = sizesOf(key);
    std::vector<wchar_t> name(sizes.longestValueName + 1);
    // The spare character also keeps the buffer from being empty when every value has no data.
    std::vector<BYTE> data(sizes.largestData + sizeof(wchar_t));
    for (DWORD index = 0;;) {
        DWORD nameLength = DWORD(name.size());
        DWORD dataSize = DWORD(data.size());
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
        // The error does not tell which buffer was too small, so both grow. With a 12-byte data
        // buffer and a value now 40 bytes long, the new size is max(24, 42) = 42.
        if (result == ERROR_MORE_DATA) {
            name.resize(name.size() * 2);
            data.resize(std::max<size_t>(data.size() * 2, dataSize + sizeof(wchar_t)));
            continue;
        }
        if (result != ERROR_SUCCESS)
            return entries;
        entries.push_back({VrString(vrUtf8FromWide(name.data(), int(nameLength)).c_str()), textOf(type, data, dataSize)});
        ++index;
    }
}

std::vector<std::wstring> valueNames(HKEY key)
{
    // No data is requested, so only the name buffer can prove too small.
    return namesFrom(sizesOf(key).longestValueName, [key](DWORD index, wchar_t* name, DWORD* length) {
        return RegEnumValueW(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

// Writes each entry as REG_SZ, replacing a value of the same name whatever its type was. The first
// failure ends the section, leaving the entries already written in place.
bool storeSection(HKEY group, const VrOSSettingsStore::Section& section)
{
    RegistryKey key;
    if (!key.create(group, vrWideFromUtf8(section.name.text())))
        return false;
    for (const VrOSSettingsStore::Entry& entry : section.entries) {
        const std::wstring text = vrWideFromUtf8(entry.text.text());
        // In bytes and with the terminating zero: "abc" takes (3 + 1) * 2 = 8.
        const DWORD size = DWORD((text.size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(key.get(), vrWideFromUtf8(entry.key.text()).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()), size)
            != ERROR_SUCCESS)
            return false;
    }
    return true;
}

// The result points into the caller's vector and holds only while that vector is unchanged; null
// means no section has the name.
const VrOSSettingsStore::Section* sectionNamed(const std::vector<VrOSSettingsStore::Section>& sections,
                                               const std::wstring& name)
{
    for (const VrOSSettingsStore::Section& section : sections) {
        if (sameName(vrWideFromUtf8(section.name.text()), name))
            return &section;
    }
    return nullptr;
}

bool hasEntry(const VrOSSettingsStore::Section& section, const std::wstring& key)
{
    for (const VrOSSettingsStore::Entry& entry : section.entries) {
        if (sameName(vrWideFromUtf8(entry.key.text()), key))
            return true;
    }
    return false;
}

// Removes the values the section no longer has.
bool pruneSection(HKEY group, const std::wstring& name, const VrOSSettingsStore::Section& section)
{
    RegistryKey key;
    if (!key.create(group, name))
        return false;
    bool pruned = true;
    // The names are collected before anything is deleted, because a deletion during an index-based
    // enumeration would shift the later values and skip some.
    for (const std::wstring& value : valueNames(key.get())) {
        // A value that can't be deleted is reported at the end but does not stop the others from
        // being removed.
        if (!hasEntry(section, value) && RegDeleteValueW(key.get(), value.c_str()) != ERROR_SUCCESS)
            pruned = false;
    }
    return pruned;
}

// Removes the sections and entries the group no longer has.
bool pruneGroup(HKEY group, const std::vector<VrOSSettingsStore::Section>& sections)
{
    bool pruned = true;
    for (const std::wstring& name : subkeyNames(group)) {
        const VrOSSettingsStore::Section* section = sectionNamed(sections, name);
        // The call stands before "&& pruned" so that this section is pruned even after an earlier
        // failure.
        if (section)
            pruned = pruneSection(group, name, *section) && pruned;
        else if (RegDeleteTreeW(group, name.c_str()) != ERROR_SUCCESS)
            pruned = false;
    }
    return pruned;
}

}

bool VrOSSettingsStore::available()
{
    return true;
}

// False also when the key is there but can't be opened for reading.
bool VrOSSettingsStore::exists(Root root, const char* path)
{
    RegistryKey key;
    return key.open(rootKey(root), vrWideFromUtf8(path));
}

// Appends to the sections without clearing them, and leaves them untouched when the group can't be
// opened. Only direct subkeys are read; values on the group key itself are ignored.
bool VrOSSettingsStore::readGroup(Root root, const char* path, std::vector<Section>& sections)
{
    RegistryKey group;
    if (!group.open(rootKey(root), vrWideFromUtf8(path)))
        return false;
    for (const std::wstring& name : subkeyNames(group.get())) {
        Section section{VrString(vrUtf8FromWide(name.c_str(), int(name.size())).c_str()), {}};
        RegistryKey key;
        // A section whose key can't be opened is still listed, with no entries.
        if (key.open(group.get(), name))
            section.entries = entriesOf(key.get());
        sections.push_back(std::move(section));
    }
    return true;
}

// Always writes under the current user. New entries are stored before old ones are removed, so a
// failed store returns with the leftovers still in place instead of having deleted them first.
bool VrOSSettingsStore::writeGroup(const char* path, const std::vector<Section>& sections)
{
    RegistryKey group;
    if (!group.create(HKEY_CURRENT_USER, vrWideFromUtf8(path)))
        return false;
    bool stored = true;
    // Later sections are still stored after one fails.
    for (const Section& section : sections)
        stored = storeSection(group.get(), section) && stored;
    if (!stored)
        return false;
    // The flush, which waits until the changes are on disk, runs only if pruning succeeded.
    return pruneGroup(group.get(), sections) && RegFlushKey(group.get()) == ERROR_SUCCESS;
}
