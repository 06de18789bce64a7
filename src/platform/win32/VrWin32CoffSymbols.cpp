// Reads a module's file as the loader mapped it: the PE headers name the COFF symbol table
// and its string table; function symbols (type 0x20) of the module's sections are kept,
// sorted by the address they were loaded at.
#include "platform/win32/VrWin32CoffSymbols.h"

#include <algorithm>
#include <cstring>
#include <windows.h>

namespace {

// Finds the function around an address by reading the module's own file from disk. The first
// find() for a module base calls load(), which parses the headers, section addresses and symbol
// records into a sorted table; later calls search the kept table. find() changes that cache
// without locking, so callers must take turns. Damaged or absent data gives a shorter or empty
// table, not an error.
constexpr size_t SymbolRecordSize = 18;
constexpr uint16_t FunctionType = 0x20;

// Returns the whole file, or an empty vector on failure, which load() then rejects at its first
// read.
std::vector<char> moduleFile(uintptr_t base)
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(reinterpret_cast<HMODULE>(base), path, DWORD(sizeof path / sizeof path[0]));
    std::vector<char> content;
    // A length equal to the buffer's size means that the path was cut.
    if (length == 0 || length >= sizeof path / sizeof path[0])
        return content;
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return content;
    LARGE_INTEGER size{};
    // The limit of 1 GiB also keeps the size within the DWORD that ReadFile takes.
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (int64_t(1) << 30)) {
        content.resize(size_t(size.QuadPart));
        DWORD read = 0;
        if (!ReadFile(file, content.data(), DWORD(content.size()), &read, nullptr) || read != content.size())
            content.clear();
    }
    CloseHandle(file);
    return content;
}

template <typename T>
bool readAt(const std::vector<char>& file, size_t offset, T& value)
{
    // The offset is tested first, so the subtraction cannot wrap below zero.
    if (offset > file.size() || file.size() - offset < sizeof value)
        return false;
    std::memcpy(&value, file.data() + offset, sizeof value);
    return true;
}

} // namespace

VrWin32CoffSymbols::Table VrWin32CoffSymbols::load(uintptr_t base)
{
    Table table;
    const std::vector<char> file = moduleFile(base);
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    // Each test relies on those before it. A negative e_lfanew turns into a huge offset, which
    // readAt refuses; the 4 skips the signature.
    if (!readAt(file, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || !readAt(file, size_t(dos.e_lfanew), signature)
        || signature != IMAGE_NT_SIGNATURE || !readAt(file, size_t(dos.e_lfanew) + 4, header)
        || header.PointerToSymbolTable == 0 || header.NumberOfSymbols == 0)
        return table;
    const size_t sectionsAt = size_t(dos.e_lfanew) + 4 + sizeof header + header.SizeOfOptionalHeader;
    std::vector<uint32_t> sectionAddresses;
    for (unsigned i = 0; i < header.NumberOfSections; i++) {
        IMAGE_SECTION_HEADER section{};
        if (!readAt(file, sectionsAt + i * sizeof section, section))
            return table;
        sectionAddresses.push_back(section.VirtualAddress);
    }
    const size_t symbolsAt = header.PointerToSymbolTable;
    // The string table follows the last record directly: with symbols at 1000 and 10 of them, it
    // starts at 1000 + 10 * 18 = 1180.
    const size_t stringsAt = symbolsAt + size_t(header.NumberOfSymbols) * SymbolRecordSize;
    if (stringsAt > file.size())
        return table;
    for (size_t i = 0; i < header.NumberOfSymbols; i++) {
        const size_t at = symbolsAt + i * SymbolRecordSize;
        char shortName[8];
        uint32_t value = 0;
        int16_t section = 0;
        uint16_t type = 0;
        uint8_t storageClass = 0;
        uint8_t auxiliaries = 0;
        if (!readAt(file, at, shortName) || !readAt(file, at + 8, value) || !readAt(file, at + 12, section)
            || !readAt(file, at + 14, type) || !readAt(file, at + 16, storageClass) || !readAt(file, at + 17, auxiliaries))
            break;
        // Auxiliary records follow their symbol and have another layout, so they must not be read
        // as symbols. The count of symbols includes them.
        i += auxiliaries;
        // Section numbers start at 1; zero and negative ones mark undefined, absolute and
        // debugging symbols, which have no address in a section.
        if (type != FunctionType || section <= 0 || size_t(section) > sectionAddresses.size()
            || (storageClass != IMAGE_SYM_CLASS_EXTERNAL && storageClass != IMAGE_SYM_CLASS_STATIC))
            continue;
        std::string name;
        uint32_t zeroes = 0;
        uint32_t offset = 0;
        std::memcpy(&zeroes, shortName, sizeof zeroes);
        std::memcpy(&offset, shortName + 4, sizeof offset);
        // Four zero bytes mean that the next four are an offset into the string table. Otherwise
        // the name sits in the record itself, with no NUL when it fills all 8 bytes.
        if (zeroes == 0) {
            const size_t nameAt = stringsAt + offset;
            if (nameAt >= file.size())
                continue;
            name.assign(file.data() + nameAt, strnlen(file.data() + nameAt, file.size() - nameAt));
        } else {
            name.assign(shortName, strnlen(shortName, sizeof shortName));
        }
        // For a base of 0x400000, a section at 0x1000 and a value of 0x20 the function starts at
        // 0x401020.
        table.push_back({base + sectionAddresses[size_t(section) - 1] + value, std::move(name)});
    }
    std::sort(table.begin(), table.end(), [](const Symbol& a, const Symbol& b) { return a.address < b.address; });
    return table;
}

bool VrWin32CoffSymbols::find(uintptr_t base, uintptr_t address, std::string& name, uintptr_t& start)
{
    auto known = modules.find(base);
    // An empty table is kept too, so a module without symbols is read just once.
    if (known == modules.end())
        known = modules.emplace(base, load(base)).first;
    const Table& table = known->second;
    // Finds the first symbol above the address; the one before it is the match. With starts 0x1000
    // and 0x1040, 0x103F gives the first and 0x1040 the second. Symbols carry no end, so an
    // address in a gap goes to the function before it.
    auto above = std::upper_bound(table.begin(), table.end(), address,
                                  [](uintptr_t wanted, const Symbol& symbol) { return wanted < symbol.address; });
    if (above == table.begin())
        return false;
    const Symbol& symbol = *(above - 1);
    name = symbol.name;
    start = symbol.address;
    return true;
}
