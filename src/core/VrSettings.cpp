// VrSettings: typed entries over sections, and the settings file format: "[section]" lines,
// "key=value" lines, comments after "#" or ";", values bare or quoted with C escapes.
#include "VrSettings.h"

#include "VrException.h"
#include "VrIOException.h"
#include "VrLockable.h"
#include "VrReportText.h"
#include "VrSmallFile.h"
#include "VrString.h"
#include "platform/VrOSFile.h"
#include "platform/VrOSHost.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>


// Keeps settings as a dictionary of sections, each holding a dictionary from key to text, and
// moves them to and from a line-based file. Typed reads fetch the text through entryText and
// convert it; typed writes make text and go through writeEntry. loadFile parses line by line,
// while storeFile builds the whole text from the persistent entries, and the append functions
// quote what the parse functions would otherwise misread. Operations on entries hold the lock
// given to setApplicationLock, if there is one; helpers such as entryText take none and rely on
// their callers for it.
VR_IMPLEMENT(VrSettings, VrDict)

namespace {

// Settings files are small; a larger one is refused with a warning rather than held in memory.
constexpr int64_t MaximumFileBytes = int64_t(16) << 20;

// While this is null, operations run without a lock. The object is not owned and must outlive its
// use here.
std::atomic<VrLockable*> applicationLock{nullptr};
std::atomic<VrSettings::ColourNameReader> colourNameReader{nullptr};

// Brackets one operation with the application's lock, on every way out.
class SettingsHold {
public:
    // Loads the pointer once and keeps it, so the destructor unlocks the very object that was
    // locked, even if setApplicationLock has put in another meanwhile.
    SettingsHold()
        : lockable(applicationLock.load())
    {
        if (lockable)
            lockable->lock();
    }
    ~SettingsHold()
    {
        if (lockable)
            lockable->unlock();
    }
    // A copy would unlock a second time.
    SettingsHold(const SettingsHold&) = delete;
    SettingsHold& operator=(const SettingsHold&) = delete;

private:
    VrLockable* lockable;
};

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The cast keeps bytes from 0x80 up from counting as control characters where char is signed. Tab
// does count, although isBlank takes it as a blank.
bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A quoted text from the opening quote at p to the next unescaped quote, after which p is
// left. False when the closing quote is missing.
bool decodeQuoted(std::string_view line, size_t& p, std::string& out)
{
    out.clear();
    for (p++; p < line.size(); p++) {
        char c = line[p];
        if (c == '"') {
            p++;
            return true;
        }
        // A backslash at the very end of the line has nothing to escape and is kept; the closing
        // quote is then missing, so the answer is false.
        if (c != '\\' || p + 1 >= line.size()) {
            out += c;
            continue;
        }
        c = line[++p];
        switch (c) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        // At most two digits are taken, so \x41B is A followed by B; appendEscaped writes exactly
        // two and depends on this. Starting from -1 tells no digits, where the x stands for
        // itself, from a value of zero.
        case 'x': {
            int value = -1;
            for (int digits = 0; digits < 2 && p + 1 < line.size() && hexDigit(line[p + 1]) >= 0; digits++)
                value = (value < 0 ? 0 : value * 16) + hexDigit(line[++p]);
            out += value < 0 ? 'x' : char(value);
            break;
        }
        default:
            if (c >= '0' && c <= '7') {
                // Up to three octal digits: \101 gives 65, the letter A, and \777 is 511, cut to
                // 255.
                int value = c - '0';
                for (int digits = 1; digits < 3 && p + 1 < line.size() && line[p + 1] >= '0' && line[p + 1] <= '7'; digits++)
                    value = value * 8 + (line[++p] - '0');
                out += char(value & 0xFF);
            } else {
                // Serves the escaped quote, apostrophe and backslash, and drops the backslash
                // before any other character without a meaning of its own.
                out += c;
            }
        }
    }
    return false;
}

// A bare value: printable characters up to the first other one, without trailing spaces.
std::string decodeBare(std::string_view line, size_t p)
{
    // Backslashes and # are ordinary characters in a bare value. Bytes from 0x80 up end it whether
    // char is signed or not, as they fail one comparison or the other.
    size_t end = p;
    while (end < line.size() && line[end] >= 0x20 && line[end] <= 0x7E)
        end++;
    while (end > p && line[end - 1] == ' ')
        end--;
    return std::string(line.substr(p, end - p));
}

// Appends text with C escapes for what a line cannot carry literally; answers whether any
// escape was needed. 0x7F is escaped too, since a bare value ends before it.
bool appendEscaped(std::string& out, const char* text)
{
    static const char hex[] = "0123456789ABCDEF";
    bool escaped = false;
    // Read as unsigned so that the shift below yields an index from 0 to 15: the byte 0xE9 becomes
    // \xE9.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; c++) {
        const char* named = nullptr;
        switch (*c) {
        case '\a': named = "\\a"; break;
        case '\b': named = "\\b"; break;
        case '\t': named = "\\t"; break;
        case '\n': named = "\\n"; break;
        case '\v': named = "\\v"; break;
        case '\f': named = "\\f"; break;
        case '\r': named = "\\r"; break;
        case '"': named = "\\\""; break;
        case '\'': named = "\\'"; break;
        case '\\': named = "\\\\"; break;
        default: break;
        }
        if (named) {
            out += named;
            escaped = true;
        } else if (*c < 0x20 || *c >= 0x7F) {
            out += "\\x";
            out += hex[*c >> 4];
            out += hex[*c & 0xF];
            escaped = true;
        } else {
            out += char(*c);
        }
    }
    return escaped;
}

void appendQuoted(std::string& out, const char* text)
{
    out += '"';
    appendEscaped(out, text);
    out += '"';
}

void appendValue(std::string& out, const char* text)
{
    std::string escaped;
    size_t length = std::strlen(text);
    // Bare values are not unescaped when read, so a single escape forces quotes. Spaces at either
    // end do too, since loadFile skips leading blanks and decodeBare trims trailing ones. An empty
    // text is written as nothing after the = and reads back as empty.
    if (appendEscaped(escaped, text) || (length > 0 && (text[0] == ' ' || text[length - 1] == ' '))) {
        out += '"';
        out += escaped;
        out += '"';
    } else {
        out += escaped;
    }
}

// Keys and section names are written bare when a reader takes them back unchanged, and
// quoted with the value escapes otherwise.
void appendKey(std::string& out, const char* key)
{
    std::string_view text(key);
    // A first character of these kinds would be skipped by loadFile or taken for a comment, a
    // section or a quoted key, and a trailing space would be trimmed by parseKey.
    bool quote = !text.empty() && (isBlank(text[0]) || text[0] == '#' || text[0] == ';' || text[0] == '['
                                   || text[0] == '"' || text.back() == ' ');
    // An = would end the key early, and a control character would make parseKey refuse the line.
    for (char c : text)
        quote = quote || isControl(c) || c == '=';
    if (quote)
        appendQuoted(out, key);
    else
        out += text;
}

void appendSectionName(std::string& out, const char* name)
{
    std::string_view text(name);
    // Fewer cases need quotes than for a key: text between the brackets is taken as it stands, so
    // spaces, # and = can stay bare.
    bool quote = !text.empty() && text[0] == '"';
    for (char c : text)
        quote = quote || isControl(c) || c == ']';
    if (quote)
        appendQuoted(out, name);
    else
        out += text;
}

// A section name after "[": a quoted name directly followed by "]", else the text up to
// "]", which must hold no control character.
bool parseSectionName(std::string_view line, size_t p, std::string& name)
{
    if (p < line.size() && line[p] == '"') {
        // Works on a copy of the position, so that a failed quoted reading can start over as a
        // bare one: ["a"b] gives the name "a"b, quotes included.
        size_t after = p;
        if (decodeQuoted(line, after, name) && after < line.size() && line[after] == ']')
            return true;
    }
    size_t end = p;
    while (end < line.size() && line[end] != ']') {
        if (isControl(line[end]))
            return false;
        end++;
    }
    if (end == line.size())
        return false;
    // Whatever follows the ] on the line is ignored.
    name.assign(line.substr(p, end - p));
    return true;
}

// Illegal means a control character came before any =, NoEquals that the line ended without one;
// loadFile has a warning for each.
enum class KeyResult { Ok, Illegal, NoEquals };

// The key from p to "=", trailing spaces trimmed, or a quoted key followed by "="; p is left
// after the "=".
KeyResult parseKey(std::string_view line, size_t& p, std::string& key)
{
    // p must lie inside the line, which loadFile ensures by skipping blank lines first. A quoted
    // key without its = falls through to the bare reading, from the untouched p.
    if (line[p] == '"') {
        size_t after = p;
        if (decodeQuoted(line, after, key)) {
            while (after < line.size() && line[after] == ' ')
                after++;
            if (after < line.size() && line[after] == '=') {
                p = after + 1;
                return KeyResult::Ok;
            }
        }
    }
    size_t end = p;
    while (end < line.size() && line[end] != '=') {
        if (isControl(line[end]))
            return KeyResult::Illegal;
        end++;
    }
    if (end == line.size())
        return KeyResult::NoEquals;
    size_t last = end;
    while (last > p && line[last - 1] == ' ')
        last--;
    key.assign(line.substr(p, last - p));
    // For the line "size = 5" the key is size and p is left on the space before the 5, which
    // loadFile skips.
    p = end + 1;
    return KeyResult::Ok;
}

// sscanf's reading of one number, without its undefined behaviour on overflow: a value that
// does not fit in 32 bits counts as no value. Negative numbers wrap for the unsigned forms,
// as "%u" and "%x" do.
bool scanNumber(const char* text, bool isSigned, uint32_t& value)
{
    // Only 0x selects another base, so 010 is ten, not eight.
    bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an older ERANGE would otherwise be taken for its
    // own.
    errno = 0;
    long long number = std::strtoll(digits, &end, hex ? 16 : 10);
    // Refuses text without digits and numbers beyond 64 bits. What follows the digits is not
    // looked at: 12px reads as 12.
    if (end == digits || errno == ERANGE)
        return false;
    // Hex keeps the unsigned range even for signed reads, so 0xFFFFFFFF read as an int is -1,
    // while decimal 2147483648 is refused there. Read as unsigned, -1 becomes 4294967295.
    if (isSigned && !hex ? (number < INT32_MIN || number > INT32_MAX)
                         : (number < -int64_t(UINT32_MAX) || number > int64_t(UINT32_MAX)))
        return false;
    value = uint32_t(number);
    return true;
}

// The system's text for an error number, with the number.
VrString reasonOf(int error)
{
    char buffer[256];
    return VrString().format("%s (%d)", VrOSHost::errorText(error, buffer, sizeof buffer), error);
}

// The target holds the old text or the new one, never a part. A file that cannot be made
// answers false, with a warning naming it; a failure while writing throws, naming it too.
bool replaceFile(const char* fileName, const std::string& text)
{
    const VrOSFile::Replacement result = VrOSFile::replace(fileName, text, 0600);
    switch (result.failedStep) {
    case VrOSFile::Step::Done:
        return true;
    case VrOSFile::Step::Create:
        printWarning("VrSettings: cannot create the settings file '%s': %s\n", fileName, reasonOf(result.error).text());
        return false;
    // Leaves the switch for the throw below, since a failed write is not answered with false.
    case VrOSFile::Step::Write:
        break;
    }
    vrThrow(VrIOException(__FILE__, __LINE__,
                          VrReportText::fill(VrException::translate("VrSettings", "Cannot write the settings file '%1': %2"),
                                             {VrString(fileName), reasonOf(result.error)})));
}

}

void VrSettings::setColourNameReader(ColourNameReader reader)
{
    colourNameReader.store(reader);
}

VrSettings::ColourNameReader VrSettings::installedColourNameReader()
{
    return colourNameReader.load();
}

// Applies to operations that start afterwards; one already under way keeps the lock it took. Null
// turns locking off.
void VrSettings::setApplicationLock(VrLockable* lockable)
{
    applicationLock.store(lockable);
}

VrSettings::~VrSettings()
{
    // Clears while this object is still a VrSettings: once the base destructor runs, a virtual
    // call no longer reaches this class's dropValue. The qualified name also passes by the locking
    // clear of this class.
    VrDict::clear();
}

void* VrSettings::makeValue(void*)
{
    // Must stay the type that dropValue deletes and that loadFile and writeEntry cast to.
    return new VrStringDict;
}

void VrSettings::dropValue(void* value)
{
    delete static_cast<VrStringDict*>(value);
}

// Misuse checks shared by the typed operations.
void VrSettings::checkArguments(const char* operation, const char* sectionName, const char* key, bool takesKey)
{
    if (!sectionName || !*sectionName)
        fatalError("VrSettings::%s: bad section argument.\n", operation);
    if (takesKey && (!key || !*key))
        fatalError("VrSettings::%s: bad key argument.\n", operation);
}

// Null when the section or the key is missing; the lookup creates neither. Callers hold the lock
// before calling.
const char* VrSettings::entryText(const char* operation, const char* sectionName, const char* key) const
{
    checkArguments(operation, sectionName, key, true);
    VrStringDict* entries = find(sectionName);
    return entries ? entries->find(key) : nullptr;
}

// The result is the pointer found in the dictionary or defaultText itself, which may be null. The
// lock covers the lookup only.
const char* VrSettings::readStringEntry(const char* sectionName, const char* key, const char* defaultText) const
{
    SettingsHold hold;
    const char* text = entryText("readStringEntry", sectionName, key);
    return text ? text : defaultText;
}

int32_t VrSettings::readIntEntry(const char* sectionName, const char* key, int32_t defaultValue) const
{
    SettingsHold hold;
    const char* text = entryText("readIntEntry", sectionName, key);
    uint32_t value = 0;
    // scanNumber hands back a 32-bit pattern and the cast restores the sign: -5 arrives as
    // 4294967291. A missing entry and an unreadable number both give the default, without a
    // warning.
    return text && scanNumber(text, true, value) ? int32_t(value) : defaultValue;
}

uint32_t VrSettings::readUnsignedEntry(const char* sectionName, const char* key, uint32_t defaultValue) const
{
    SettingsHold hold;
    const char* text = entryText("readUnsignedEntry", sectionName, key);
    uint32_t value = 0;
    return text && scanNumber(text, false, value) ? value : defaultValue;
}

uint32_t VrSettings::readColorEntry(const char* sectionName, const char* key, uint32_t defaultValue) const
{
    SettingsHold hold;
    const char* text = entryText("readColorEntry", sectionName, key);
    ColourNameReader reader = colourNameReader.load();
    // The reader runs with the application's lock held. Its answer is returned as it is, even for
    // a name it does not know; the default serves only when the entry or the reader is missing.
    return text && reader ? reader(text) : defaultValue;
}

// The way into the dictionary shared by the typed writes. They format their text before calling,
// so the lock covers just the change itself.
bool VrSettings::writeEntry(const char* operation, const char* sectionName, const char* key, const char* text)
{
    SettingsHold hold;
    checkArguments(operation, sectionName, key, true);
    VrStringDict* entries = static_cast<VrStringDict*>(insert(sectionName));
    if (!entries)
        return false;
    // The true marks the entry as persistent, without which storeFile would leave it out.
    entries->replace(key, text, true);
    changed = true;
    return true;
}

bool VrSettings::writeStringEntry(const char* sectionName, const char* key, const char* text)
{
    return writeEntry("writeStringEntry", sectionName, key, text);
}

bool VrSettings::writeIntEntry(const char* sectionName, const char* key, int32_t value)
{
    // The longest text, -2147483648, takes 11 characters and the terminating zero.
    char text[16];
    std::snprintf(text, sizeof text, "%" PRId32, value);
    return writeEntry("writeIntEntry", sectionName, key, text);
}

bool VrSettings::writeUnsignedEntry(const char* sectionName, const char* key, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%" PRIu32, value);
    return writeEntry("writeUnsignedEntry", sectionName, key, text);
}

// Sets changed and answers true whether or not there was such a section.
bool VrSettings::deleteSection(const char* sectionName)
{
    SettingsHold hold;
    checkArguments("deleteSection", sectionName, nullptr, false);
    remove(sectionName);
    changed = true;
    return true;
}

bool VrSettings::clear()
{
    SettingsHold hold;
    // Without the qualification this would call itself.
    VrDict::clear();
    changed = true;
    return true;
}

// Adds to the entries already present instead of clearing first. A malformed line costs a warning
// and is skipped, and the answer is still true; false means the file was not read and no entry was
// touched. changed is left as it was.
bool VrSettings::loadFile(const char* fileName, bool persist)
{
    if (!fileName)
        fatalError("VrSettings::loadFile: bad file name argument.\n");
    std::string content;
    int error = 0;
    const VrSmallFile::Result result = VrSmallFile::read(fileName, MaximumFileBytes, content, error);
    if (result != VrSmallFile::Result::Read) {
        VrSmallFile::warnNotRead(fileName, result, MaximumFileBytes, error);
        return false;
    }
    // Taken only after the file has been read, so other users of the lock do not wait for the
    // disk.
    SettingsHold hold;
    VrStringDict* current = nullptr;
    std::string key;
    std::string value;
    int lineNumber = 0;
    for (size_t start = 0; start < content.size();) {
        lineNumber++;
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        // A line ends at a zero byte as well: what follows it on the line is not text.
        std::string_view line(content.data() + start, ::strnlen(content.data() + start, end - start));
        // After a last line without a newline, start lies one past the size, which ends the loop.
        start = end + 1;
        // Without this, a line ending in CR LF that lacks its = would be reported as an illegal
        // key, because the carriage return is a control character.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t p = 0;
        while (p < line.size() && isBlank(line[p]))
            p++;
        // Comments are recognised only here, at the start of a line; a # further on belongs to the
        // key or the value.
        if (p == line.size() || line[p] == '#' || line[p] == ';')
            continue;
        if (line[p] == '[') {
            if (!parseSectionName(line, p + 1, key)) {
                printWarning("%s:%d: illegal section name.\n", fileName, lineNumber);
                continue;
            }
            current = static_cast<VrStringDict*>(insert(key.c_str()));
            continue;
        }
        if (!current) {
            printWarning("%s:%d: settings entry should follow a section.\n", fileName, lineNumber);
            continue;
        }
        // A continue inside the switch goes on with the next line, so only Ok reaches the value.
        switch (parseKey(line, p, key)) {
        case KeyResult::Illegal:
            printWarning("%s:%d: illegal key name.\n", fileName, lineNumber);
            continue;
        case KeyResult::NoEquals:
            printWarning("%s:%d: expected '=' to follow key.\n", fileName, lineNumber);
            continue;
        case KeyResult::Ok:
            break;
        }
        while (p < line.size() && isBlank(line[p]))
            p++;
        if (p < line.size() && line[p] == '"') {
            // The position after the closing quote is not used, so text behind a quoted value is
            // ignored.
            if (!decodeQuoted(line, p, value)) {
                printWarning("%s:%d: error parsing value.\n", fileName, lineNumber);
                continue;
            }
        } else {
            value = decodeBare(line, p);
        }
        // Entries loaded with persist false can be read like others, but storeFile passes over
        // them.
        current->replace(key.c_str(), value.c_str(), persist);
    }
    return true;
}

// Builds the whole text in memory before the file is touched. Entries come out in slot order, and
// comments from a loaded file are gone, since loadFile does not keep them. changed is not reset
// here.
bool VrSettings::storeFile(const char* fileName) const
{
    if (!fileName)
        fatalError("VrSettings::storeFile: bad file name argument.\n");
    // Held during the write as well; if replaceFile throws, the destructor still releases it.
    SettingsHold hold;
    std::string text;
    for (int32_t s = firstSlot(); s < slotCount(); s = nextSlot(s)) {
        const VrStringDict* entries = slotValue(s);
        bool written = false;
        for (int32_t e = entries->firstSlot(); e < entries->slotCount(); e = entries->nextSlot(e)) {
            if (!entries->slotPersist(e))
                continue;
            // The heading waits for the first persistent entry, so a section without one leaves
            // nothing in the file.
            if (!written) {
                text += '[';
                appendSectionName(text, slotKey(s));
                text += "]\n";
                written = true;
            }
            appendKey(text, entries->slotKey(e));
            text += '=';
            appendValue(text, entries->slotValue(e));
            text += '\n';
        }
        if (written)
            text += '\n';
    }
    return replaceFile(fileName, text);
}
