// QTrans: translation files, the locale, the service's options, and the choice of the best
// translation of a literal for its context, hint and arguments.
#include "QTrans.h"

#include "QBuffer.h"
#include "QGZipDevice.h"
#include "VrAscii.h"
#include "VrException.h"
#include "VrException_TIB.h"
#include "VrIOException.h"
#include "VrNotFoundException.h"
#include "VrProcess.h"
#include "VrProcess_StaticDepend.h"
#include "VrProcess_StaticInitBase.h"
#include "VrSmallFile.h"
#include "VrStream.h"
#include "platform/VrOSFile.h"
#include "platform/VrOSHost.h"
#include "platform/VrOSSymbols.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Translation files are small; more than this is refused rather than held in memory.
constexpr int64_t MaximumFileBytes = int64_t(64) << 20;
// Arguments are "%1" to "%9".
constexpr int MaximumArgument = 9;

// One translation into one language, with the conditions under which it fits best. The conditions
// are copied from the reader's current selection when the item is stored, so later lines of the
// file do not alter it. They only rank items against each other in bestTranslation; none of them
// shuts an item out.
struct LangTransItem {
    std::string srcFile;
    std::string className;
    std::string hint;
    // Index n holds the selector text of "%n"; empty when there is none.
    std::vector<std::string> selectors;
    std::string text;
};

// Several modules may translate the same literal, and each gets its own record. Records are told
// apart by the handle; the name serves the listing in writeSystemInfo.
struct ModuleTrans {
    const void* module = nullptr;
    std::string name;
    // Language key ("DE", "DE_AT") to its items in file order.
    std::unordered_map<std::string, std::vector<LangTransItem>> languages;
};

// Every module's translations of one English literal.
struct EnglishTrans {
    std::vector<ModuleTrans> modules;
};

// Holds the pointer as registered, without a copy of the bytes. The data must stay valid for as
// long as a service may be constructed or dumpFile may be asked for it.
struct RegisteredFile {
    const void* data;
    size_t length;
    bool gzipped;
    const void* moduleAddress;
};

// Being a local static, the mutex is made on the first call, so it is ready even for a
// registration that runs while static objects are still being constructed.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The list itself has no lock: callers hold registryMutex. The QTrans constructor and dumpFile
// copy what they need and let the mutex go before they do any reading or writing of files.
std::vector<RegisteredFile>& registeredFiles()
{
    static std::vector<RegisteredFile> files;
    return files;
}

std::atomic<QTrans*> currentService{nullptr};
std::atomic<bool> missingWarnings{false};

// Error reports are translated with the class that raised them as context.
VrString translateReport(const char* context, const char* text)
{
    return QTrans::translatable(context, text).toString();
}

struct Module {
    const void* handle = nullptr;
    VrString path;
};

// The module an address lies in names its texts. Null, or an address in no module, means
// the executable.
Module moduleOf(const void* address)
{
    VrString path;
    // A module found without a path takes the executable's path but keeps its own handle, and the
    // handle is what translations are matched by.
    if (const void* module = VrOSSymbols::moduleOf(address, path))
        return Module{module, path.isEmpty() ? VrProcess::executablePath() : path};
    return Module{VrOSSymbols::executableModule(), VrProcess::executablePath()};
}

// Cuts at the last separator: "/opt/app/tool" gives "/opt/app" and "/tool" gives "/". For "tool"
// the search ends at -1 and the result is ".".
VrString directoryOf(const VrString& path)
{
    int slash = path.length() - 1;
    while (slash >= 0 && !VrOSFile::isPathSeparator(path[slash]))
        slash--;
    return slash <= 0 ? VrString(slash == 0 ? "/" : ".") : path.left(slash);
}

// Language codes are brought to one case on both sides: the reader stores its keys through here
// and items() builds the look-up key the same way, so "de_at" in a file and "DE_AT" in a request
// meet.
std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = VrAscii::upper(c);
    return result;
}

// Returns a view into the caller's text, so the result must be copied if it is to outlive that
// text.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A fault in a translation file, raised while the service's lock is held and turned into a
// VrException once it is released: building an error report may ask for translations.
struct FileFault {
    const char* message;
    int line;
};

[[noreturn]] void fileError(const char* message, int fileLine)
{
    throw FileFault{message, fileLine};
}

// Raises a fault of a translation file or of the service's options. At start-up the exception
// framework is not running yet and a throw could only abort; the fault is the user's to mend, so
// the program ends with the report and status 1, as on the other fatal errors.
template <class Exception>
[[noreturn]] void raiseFault(Exception error)
{
    if (!VrException_TIB::frameworkEnabled()) {
        error.addFlags(ErrFatal);
        printMessage("%s\n", error.report().text());
        VrProcess::exit(1);
    }
    vrThrow(error);
}

// The whole content of a device, inflated when it is gzip data.
std::string readDevice(QIODevice& device)
{
    // Remembers who opened the device: one that the caller had already opened is left open at the
    // end.
    bool opened = false;
    if (!device.isOpen()) {
        device.open(QIODevice::ModeRead);
        opened = true;
    }
    std::string raw;
    char block[16384];
    for (int64_t got; (got = device.readBlock(block, sizeof block)) > 0;) {
        raw.append(block, size_t(got));
        // Checked after each block, so the buffer never exceeds the limit by more than one block
        // of 16384 bytes.
        if (int64_t(raw.size()) > MaximumFileBytes)
            raiseFault(VrIOException(__FILE__, __LINE__, VrString("Translation file too large")));
    }
    if (opened)
        device.close();
    // Every gzip stream begins with the bytes 0x1F 0x8B. The content decides, not a file name or
    // the registered gzipped flag, and data shorter than two bytes counts as plain text.
    if (raw.size() < 2 || uint8_t(raw[0]) != 0x1F || uint8_t(raw[1]) != 0x8B)
        return raw;
    QBuffer compressed(raw.data(), int64_t(raw.size()));
    QGZipDevice gzip(&compressed);
    // A small gzip file can inflate to many times its size, so the check on the raw bytes does not
    // bound the text; this limit does.
    gzip.setInflateLimit(MaximumFileBytes);
    gzip.open(QIODevice::ModeRead);
    std::string text;
    for (int64_t got; (got = gzip.readBlock(block, sizeof block)) > 0;)
        text.append(block, size_t(got));
    gzip.close();
    return text;
}

}

// The service's data. The shared lock covers the locale, the overrides, the loaded flag and the
// dictionary: look-ups hold it shared, while reading a file or setting an override holds it
// exclusively. The set of reported literals changes during const look-ups and therefore has a
// mutex of its own.
struct QTrans::Private {
    mutable std::shared_mutex lock;
    VrString language;
    VrString country;
    // An empty override means there is none, so setting an empty code goes back to the locale's
    // value.
    VrString languageOverride;
    VrString countryOverride;
    // Set when a file has been read to its end. Until then translate returns each literal without
    // searching.
    bool translationsLoaded = false;
    // The key is the English literal after its quotes and escapes are decoded. The 257 asks for a
    // starting number of buckets, not items.
    std::unordered_map<std::string, EnglishTrans> dictionary{257};
    // Literals already warned about, so that each missing translation is reported once.
    mutable std::mutex warnedLock;
    mutable std::unordered_set<std::string> warned;

    // Neither this nor currentCountry takes the lock; the caller must hold it. items() calls them
    // inside translate's shared hold, and a std::shared_mutex must not be locked again by a thread
    // that already holds it.
    VrString currentLanguage() const { return languageOverride.isEmpty() ? language : languageOverride; }
    VrString currentCountry() const { return countryOverride.isEmpty() ? country : countryOverride; }
    void determineLocale();
    // The result points into the dictionary and may be used only while the caller holds the lock.
    // Null means no translation; used receives the language without its region.
    const std::vector<LangTransItem>* items(const TransString& text, const char* language, std::string& used) const;
};

// The reader of one translation file, line by line; see readTranslationFile.
class TranslationFileReader {
public:
    TranslationFileReader(QTrans::Private& service, Module module)
        : service(service)
        , module(std::move(module))
    {
    }

    // Stores straight into the service's dictionary, so the caller must hold the service's lock
    // exclusively. A fault leaves by exception: items of earlier lines stay stored, and the loaded
    // flag keeps its former value.
    void read(const std::string& content)
    {
        size_t start = 0;
        int number = 0;
        while (start < content.size()) {
            size_t end = content.find('\n', start);
            if (end == std::string::npos)
                end = content.size();
            std::string_view line(content.data() + start, end - start);
            // Dropping the carriage return makes files with CR LF line ends read like those with
            // LF alone.
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
                line.remove_suffix(1);
            handleLine(line, ++number);
            start = end + 1;
        }
        service.translationsLoaded = true;
    }

    // Escapes of the file that mean nothing, with their lines: reported once the service's
    // lock is released.
    const std::vector<std::pair<char, int>>& unknownEscapes() const { return escapes; }

private:
    // The conditions in force at one depth of indentation. Depth 0 belongs to the literal itself
    // and starts empty.
    struct Selection {
        std::string srcFile;
        std::string className;
        std::string hint;
        std::vector<std::string> selectors;
        // The translation of the last item at this level, which deeper empty ones refer to.
        std::optional<std::string> lastText;
    };

    // The start of the line decides its kind: the version, a quoted literal, or tabs before items
    // of the current literal. Anything else, a blank line included, closes the literal, and
    // indented lines after it are passed over until the next literal.
    void handleLine(std::string_view line, int number)
    {
        if (line.substr(0, 8) == "version=") {
            std::string version(trimmed(line.substr(8)));
            // A file without a version line is accepted; one that states a version must state
            // exactly 1, apart from blanks around it.
            if (version != "1")
                fileError("Incompatible translation file version", number);
            return;
        }
        if (!line.empty() && line[0] == '"') {
            startLiteral(decode(line, number));
            return;
        }
        if (!line.empty() && line[0] == '\t') {
            size_t level = 0;
            while (level < line.size() && line[level] == '\t')
                level++;
            if (modules)
                handleItems(line.substr(level), level, number);
            return;
        }
        modules = nullptr;
        levels.clear();
    }

    void startLiteral(const std::string& literal)
    {
        // The same literal from another file or module finds the existing entry and adds to it.
        // The pointer stays good while the dictionary grows, because an unordered_map does not
        // move its elements when it rehashes.
        modules = &service.dictionary[literal].modules;
        levels.assign(1, Selection{});
    }

    // The module's record within the current literal, made on first use.
    ModuleTrans& moduleTrans()
    {
        // The returned reference points into the vector, and a later push_back may move its
        // elements. languageItem therefore uses it within one statement and does not keep it.
        for (ModuleTrans& entry : *modules)
            if (entry.module == module.handle)
                return entry;
        modules->push_back(ModuleTrans{module.handle, module.path.text(), {}});
        return modules->back();
    }

    // Only characters between double quotes count; \" and \n are the two escapes.
    std::string decode(std::string_view text, int number)
    {
        // Quoted pieces are joined and whatever stands between them is dropped: "One " "two"
        // becomes One two. An escape other than the two known ones adds nothing to the text and is
        // noted with its line number.
        std::string result;
        bool inside = false;
        for (size_t i = 0; i < text.size(); i++) {
            char c = text[i];
            if (c == '"') {
                inside = !inside;
            } else if (!inside) {
                continue;
            } else if (c != '\\') {
                result += c;
            } else if (i + 1 < text.size()) {
                char next = text[++i];
                if (next == '"')
                    result += '"';
                else if (next == 'n')
                    result += '\n';
                else
                    escapes.emplace_back(next, number);
            }
        }
        return result;
    }

    // A value: its quoted pieces when it has any, else the text itself.
    std::string value(std::string_view text, int number)
    {
        // Quotes keep blanks at the ends of a value, which the unquoted form loses. An empty pair
        // of quotes gives an empty text, which languageItem takes as a reference to a level above.
        if (text.find('"') != std::string_view::npos)
            return decode(text, number);
        return std::string(trimmed(text));
    }

    // The end of the item starting at from: the first colon outside quotes, or the line end.
    static size_t itemEnd(std::string_view text, size_t from)
    {
        // Within quotes a backslash skips the next character, so an escaped quote does not end the
        // quoted part. In "a:b":x the colon at index 2 is passed over and the result is 5.
        bool inside = false;
        for (size_t i = from; i < text.size(); i++) {
            if (text[i] == '\\' && inside)
                i++;
            else if (text[i] == '"')
                inside = !inside;
            else if (text[i] == ':' && !inside)
                return i;
        }
        return text.size();
    }

    // One line may hold several items divided by colons. A condition applies to the translations
    // after it on the line and to deeper lines below. The level is the number of leading tabs, so
    // it is at least 1, and startLiteral has already made level 0, which makes the look at level -
    // 1 valid.
    void handleItems(std::string_view text, size_t level, int number)
    {
        // A level starts from what the levels above it selected.
        if (levels.size() > level + 1)
            levels.resize(level + 1);
        // A line may go more than one level deeper. From one tab to three, the missing level 2 is
        // filled with a copy of level 1 without its text, and level 3 is then built on that.
        while (levels.size() < level + 1) {
            Selection inherited = levels.back();
            inherited.lastText.reset();
            levels.push_back(std::move(inherited));
        }
        // Taken only after the vector has its final size for this line, since resizing could move
        // the elements and leave the reference dangling.
        Selection& selection = levels[level];
        // Done even when the level already exists, so that a line does not keep the conditions of
        // the previous line at the same depth.
        selection = levels[level - 1];
        selection.lastText.reset();

        size_t pos = 0;
        while (pos < text.size()) {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
                pos++;
            if (pos == text.size())
                break;
            std::string_view rest = text.substr(pos);
            size_t end;
            if (std::string* key = selectionKey(selection, rest)) {
                size_t start = pos + rest.find('=') + 1;
                end = itemEnd(text, start);
                *key = value(text.substr(start, end - start), number);
            } else if (rest[0] == '%') {
                end = selector(selection, text, pos, number);
            } else {
                end = languageItem(selection, text, pos, level, number);
            }
            // The end is the index of the dividing colon, so this steps over it; at the end of the
            // line it goes past the text and the loop stops.
            pos = end + 1;
        }
    }

    // Gives the field to be filled, or null when the text is no condition. The key must be in
    // lower case with the equals sign directly after it; otherwise the text goes on to be read as
    // a selector or a language.
    static std::string* selectionKey(Selection& selection, std::string_view rest)
    {
        if (rest.substr(0, 8) == "srcfile=")
            return &selection.srcFile;
        if (rest.substr(0, 6) == "class=")
            return &selection.className;
        if (rest.substr(0, 5) == "hint=")
            return &selection.hint;
        return nullptr;
    }

    size_t selector(Selection& selection, std::string_view text, size_t pos, int number)
    {
        size_t digits = pos + 1;
        int n = 0;
        // The number is held at 10, one above the largest argument, so a long row of digits cannot
        // overflow. "%123=" runs through 1, 10 and 10 and is then refused as out of range.
        for (; digits < text.size() && VrAscii::isDigit(text[digits]); digits++)
            n = std::min(n * 10 + (text[digits] - '0'), MaximumArgument + 1);
        if (digits == pos + 1 || digits >= text.size() || text[digits] != '=')
            fileError("Missing equals at line %1", number);
        if (n < 1 || n > MaximumArgument)
            fileError("Argument number out of range at line %1", number);
        size_t end = itemEnd(text, digits + 1);
        // The argument number is used as the index, so "%3=" grows the list to four entries. Entry
        // 0 is never filled, and numbers not named stay empty.
        if (selection.selectors.size() <= size_t(n))
            selection.selectors.resize(size_t(n) + 1);
        selection.selectors[size_t(n)] = value(text.substr(digits + 1, end - digits - 1), number);
        return end;
    }

    size_t languageItem(Selection& selection, std::string_view text, size_t pos, size_t level, int number)
    {
        size_t colon = text.find(':', pos);
        size_t quote = text.find('"', pos);
        // A quote ahead of the first colon means that the colon is part of a quoted text and no
        // language stands before it. Without any quote the position is npos, which is larger than
        // any colon's, so an unquoted value passes.
        if (colon == std::string_view::npos || quote < colon)
            fileError("Missing colon at line %1", number);
        std::string languageKey = upper(trimmed(text.substr(pos, colon - pos)));
        if (languageKey.empty())
            fileError("Language id cannot be null at line %1", number);
        size_t end = itemEnd(text, colon + 1);
        std::string translation = value(text.substr(colon + 1, end - colon - 1), number);
        if (translation.empty()) {
            const std::optional<std::string>* above = nullptr;
            // Looks from the level directly above outwards and takes the nearest one with a text;
            // from level 3 that is 2, then 1, then 0. A deeper line can thus give the same
            // translation under further conditions without repeating it.
            for (size_t l = level; l-- > 0 && !above;)
                if (levels[l].lastText)
                    above = &levels[l].lastText;
            if (!above)
                fileError("'up' at line %1 must refer to a previously declared higher order literal",
                          number);
            translation = **above;
        }
        LangTransItem item{selection.srcFile, selection.className, selection.hint, selection.selectors, translation};
        moduleTrans().languages[languageKey].push_back(std::move(item));
        // The item above holds its own copy of the text, so it can be moved from here. Lines
        // further in may now refer to it.
        selection.lastText = std::move(translation);
        return end;
    }

    QTrans::Private& service;
    Module module;
    // Null while no literal is open, which is how handleLine knows to pass over indented lines.
    std::vector<ModuleTrans>* modules = nullptr;
    std::vector<Selection> levels;
    std::vector<std::pair<char, int>> escapes;
};

namespace {

// The language and region of the user's locale.
struct LocaleName {
    std::string language;
    std::string country;
    bool euro = false;
};

LocaleName localeName()
{
    const VrString user = VrOSHost::userLocaleName();
    const char* name = user.text();
    LocaleName result;
    // The view and the parts cut from it look into the text of user, which must therefore live
    // until the parts have been copied into the result.
    std::string_view text(name);
    // The portable locale is the untranslated one.
    if (text.empty() || text == "C" || text == "POSIX" || text.substr(0, 2) == "C.") {
        result.language = "en";
        result.country = "US";
        return result;
    }
    // Taken apart from the right: "de_AT.UTF-8@euro" yields the modifier "euro", then "de_AT"
    // without the character set, then "de" and "AT". A part that is absent gives npos, and substr
    // then keeps the whole text.
    size_t at = text.find('@');
    std::string_view modifier = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    std::string_view base = text.substr(0, at);
    size_t dot = base.find('.');
    base = base.substr(0, dot);
    size_t underscore = base.find('_');
    result.language = std::string(base.substr(0, underscore));
    if (underscore != std::string_view::npos)
        result.country = std::string(base.substr(underscore + 1));
    result.euro = modifier == "euro";
    // Either sign is enough: the modifier in the name or the system's statement about the
    // currency.
    result.euro = result.euro || VrOSHost::localeCurrencyIsEuro(name);
    return result;
}

}

void QTrans::Private::determineLocale()
{
    LocaleName name = localeName();
    // Only the length is tested. A three-letter language is replaced by English, while the country
    // is still judged separately below.
    if (name.language.size() != 2) {
        printWarning("QTrans: setlocale() did not return ISO639 language id - setting to 'en' instead of '%s'\n",
                     name.language.c_str());
        name.language = "en";
    }
    // A euro country is the region "eu": its translations are shared by the euro area.
    if (name.euro)
        name.country = "eu";
    else if (name.country.size() != 2) {
        printWarning("QTrans: setlocale() did not return ISO3166 country id - setting to 'eu' instead of '%s'\n",
                     name.country.c_str());
        name.country = "eu";
    }
    // Upper case matches the keys made by the reader. For an Austrian locale with the euro this
    // stores DE and EU, so look-ups ask for DE_EU and then DE.
    language = upper(name.language).c_str();
    country = upper(name.country).c_str();
}

// For each registered file, a translation file in the directory of its module takes precedence,
// and the embedded copy is read only when there is none. Texts can so be changed without building
// the module again.
QTrans::QTrans()
    : d(std::make_unique<Private>())
{
    d->determineLocale();
    std::vector<RegisteredFile> files;
    {
        std::lock_guard<std::mutex> hold(registryMutex());
        // Works on a copy, so the registry is not locked while files are read and faults are
        // reported.
        files = registeredFiles();
    }
    bool executableRead = false;
    for (const RegisteredFile& file : files) {
        Module module = moduleOf(file.moduleAddress);
        if (!readTranslationDirectory(directoryOf(module.path), file.moduleAddress)) {
            QBuffer embedded(file.data, int64_t(file.length));
            readTranslationFile(embedded, file.moduleAddress);
        }
        executableRead = executableRead || module.handle == VrOSSymbols::executableModule();
    }
    // The executable's directory is searched even if the executable registered no file, but not a
    // second time if one of its registrations already led there.
    if (!executableRead)
        readTranslationDirectory(executableDirectory(), nullptr);
    // Published only after all files are read, so other code never gets a service that is still
    // loading, and a constructor that throws leaves the former service in place.
    previous = currentService.exchange(this);
    previousTranslator = VrException::setTranslator(translateReport);
}

QTrans::~QTrans()
{
    VrException::setTranslator(previousTranslator);
    // compare_exchange_strong overwrites its first argument when it fails, hence the local copy.
    // The former service comes back only if this one is still current; a service made later stays
    // in place.
    QTrans* self = this;
    currentService.compare_exchange_strong(self, previous);
}

// Null while no service is current. The pointer stays owned by whoever made the service.
QTrans* QTrans::instance()
{
    return currentService.load();
}

TransString QTrans::translatable(const char* context, const char* literal, const char* hint)
{
    return TransString(context, literal, hint);
}

VrString QTrans::language() const
{
    std::shared_lock hold(d->lock);
    return d->currentLanguage();
}

VrString QTrans::country() const
{
    std::shared_lock hold(d->lock);
    return d->currentCountry();
}

void QTrans::setLanguageOverride(const VrString& code)
{
    // Nothing is read again after a change: the dictionary holds all languages of the files, and
    // the next look-up merely builds a different key.
    std::unique_lock hold(d->lock);
    d->languageOverride = upper(code.text()).c_str();
}

void QTrans::setCountryOverride(const VrString& code)
{
    std::unique_lock hold(d->lock);
    d->countryOverride = upper(code.text()).c_str();
}

void QTrans::setMissingTranslationWarnings(bool on)
{
    missingWarnings.store(on);
}

void QTrans::registerTranslationFile(const void* data, size_t length, bool gzipped, const void* moduleAddress)
{
    std::lock_guard<std::mutex> hold(registryMutex());
    // Only records the file. A service goes through the list once, in its constructor, so a later
    // registration reaches dumpFile and services made afterwards, but not the current one.
    registeredFiles().push_back(RegisteredFile{data, length, gzipped, moduleAddress});
}

int QTrans::registeredFileCount()
{
    std::lock_guard<std::mutex> hold(registryMutex());
    return int(registeredFiles().size());
}

VrString QTrans::executableDirectory()
{
    return directoryOf(VrProcess::executablePath());
}

void QTrans::readTranslationFile(QIODevice& device, const void* moduleAddress)
{
    // Reading and inflating happen before the lock is taken, so look-ups in other threads wait
    // only for the parsing.
    std::string content = readDevice(device);
    Module module = moduleOf(moduleAddress);
    std::optional<FileFault> fault;
    TranslationFileReader reader(*d, std::move(module));
    {
        std::unique_lock hold(d->lock);
        try {
            reader.read(content);
        } catch (const FileFault& caught) {
            fault = caught;
        }
    }
    for (const auto& [escape, line] : reader.unknownEscapes())
        printWarning("Unknown \\ insert '%c' at line %d in translation file\n", escape, line);
    if (fault) {
        VrString message(fault->message);
        // Not every fault text has a place for the line number; the one about the file version has
        // none, and arg is called only where "%1" occurs.
        if (message.find("%1") >= 0)
            message.arg(fault->line);
        raiseFault(VrException(__FILE__, __LINE__, message, FileErrorCode, ErrInternal));
    }
}

// At start-up the exception framework is still off and no guarded block runs, so an error of the
// devices below (a damaged gzip stream) could only abort: while the file is read the framework is
// on, for the primary thread that alone runs then, inside a level of its own, and such an error
// ends the program as the file's own faults do.
void QTrans::readWithinALevel(QIODevice& file, const void* moduleAddress)
{
    struct StartUpLevel {
        StartUpLevel() : wasOff(!VrException_TIB::frameworkEnabled())
        {
            VrException_TIB::setFrameworkEnabled(true);
            enterTryLevel(__FILE__, __LINE__);
        }
        ~StartUpLevel()
        {
            // Undone in the reverse order of the constructor: the level is left while the
            // framework is still on.
            leaveTryLevel();
            if (wasOff)
                VrException_TIB::setFrameworkEnabled(false);
        }
        const bool wasOff;
    };
    // Kept outside the block so that the error is raised after the level has ended and the
    // framework is off again. raiseFault then takes its start-up path, printing the report and
    // ending the program.
    std::optional<VrException> failure;
    {
        StartUpLevel level;
        try {
            readTranslationFile(file, moduleAddress);
        } catch (const VrException& error) {
            // The framework was already on before the call, so this is no start-up and the caller
            // can handle the exception itself.
            if (!level.wasOff)
                throw;
            failure = error;
        }
    }
    if (failure)
        raiseFault(*failure);
}

bool QTrans::readTranslationDirectory(const VrString& directory, const void* moduleAddress)
{
    // The compressed name is tried first, and the first file that can be read ends the search.
    // False tells the constructor to fall back on the embedded copy.
    for (const char* name : {"Trans.txt.gz", "Trans.txt"}) {
        VrString path = directory;
        path += '/';
        path += name;
        std::string content;
        int error = 0;
        const VrSmallFile::Result result = VrSmallFile::read(path.text(), MaximumFileBytes, content, error);
        if (result == VrSmallFile::Result::Read) {
            QBuffer file(content.data(), int64_t(content.size()));
            readWithinALevel(file, moduleAddress);
            return true;
        }
        VrSmallFile::warnNotRead(path.text(), result, MaximumFileBytes, error);
    }
    return false;
}

namespace {

// Scores each item: 200 for the class, 100 for the hint, 1 for each argument its selector
// names. The first of the best scores wins, the first item when nothing matches.
VrString bestTranslation(const std::vector<LangTransItem>& candidates, const TransString& text)
{
    std::vector<VrString> arguments;
    for (int i = 0; i < text.argumentCount(); i++)
        arguments.push_back(text.argumentText(i));
    // Needs at least one candidate, which items() ensures by handing out only lists that are not
    // empty.
    const LangTransItem* best = &candidates.front();
    int bestScore = 0;
    for (const LangTransItem& item : candidates) {
        // The weights keep the criteria apart: a matching hint with all nine arguments reaches
        // 109, still below the 200 of a matching class alone.
        int score = (item.className == text.context().text() ? 200 : 0) + (item.hint == text.hint().text() ? 100 : 0);
        // Selector n belongs to argument n - 1, as the arguments are counted from 0 here. A
        // selector that does not match costs nothing; it just earns no point.
        for (size_t n = 1; n < item.selectors.size() && n <= arguments.size(); n++)
            if (!item.selectors[n].empty() && item.selectors[n] == arguments[n - 1].text())
                score++;
        if (score > bestScore) {
            best = &item;
            bestScore = score;
        }
    }
    return VrString(best->text.c_str(), int(best->text.size()));
}

}

const std::vector<LangTransItem>* QTrans::Private::items(const TransString& text, const char* explicitLanguage,
                                                          std::string& used) const
{
    auto found = dictionary.find(text.literal().text());
    if (found == dictionary.end() || found->second.modules.empty())
        return nullptr;
    const std::vector<ModuleTrans>& modules = found->second.modules;
    // The first module to translate the literal serves as the default. The origin of the text is
    // looked up only when there is a choice, and it may still name a module without a record here.
    const ModuleTrans* chosen = &modules.front();
    if (modules.size() > 1) {
        const void* origin = moduleOf(text.origin()).handle;
        for (const ModuleTrans& entry : modules)
            if (entry.module == origin)
                chosen = &entry;
    }
    // An explicit language is the whole key: "de_at" tries DE_AT and then DE, while "de" tries DE
    // alone. Without one, the current language and region are joined, for example to DE_EU.
    std::string key = explicitLanguage ? upper(explicitLanguage)
                                       : upper(currentLanguage().text()) + "_" + upper(currentCountry().text());
    std::string alone = key.substr(0, key.find('_'));
    // Set ahead of the search because translate needs it just when the search fails, to leave out
    // the warning for English.
    used = alone;
    for (const std::string& candidate : {key, alone}) {
        auto list = chosen->languages.find(candidate);
        if (list != chosen->languages.end() && !list->second.empty())
            return &list->second;
    }
    return nullptr;
}

VrString QTrans::translate(const TransString& text, const char* explicitLanguage) const
{
    std::string language;
    {
        std::shared_lock hold(d->lock);
        if (!d->translationsLoaded)
            return text.literal();
        if (const std::vector<LangTransItem>* candidates = d->items(text, explicitLanguage, language))
            return bestTranslation(*candidates, text);
    }
    // Warned outside the lock: a warning box may itself want translations.
    if (missingWarnings.load() && language != "EN") {
        // The second member of insert's result is true only when the literal was not yet in the
        // set. The literal alone is the key, so one that is missing in two languages is still
        // reported once.
        std::lock_guard<std::mutex> warnedHold(d->warnedLock);
        if (d->warned.insert(text.literal().text()).second)
            printWarning("QTrans: Translation for literal '%s' not found\n", text.literal().text());
    }
    return text.literal();
}

namespace {

void writeText(VrStream& out, const VrString& text)
{
    out.save(reinterpret_cast<const uint8_t*>(text.text()), uint32_t(text.length()));
}

// Writes registered file n as text, or compressed for the gzip form. A file that is not there is
// an error, so that the program asked to write it does not end as if it had.
void dumpFile(VrStream& out, int n, bool gzip)
{
    RegisteredFile file;
    bool found = false;
    {
        std::lock_guard<std::mutex> hold(registryMutex());
        // The sign is tested before the cast, since a negative number would turn into a very large
        // index.
        found = n >= 0 && size_t(n) < registeredFiles().size();
        if (found)
            file = registeredFiles()[size_t(n)];
    }
    if (!found)
        raiseFault(VrNotFoundException(
            __FILE__, __LINE__, VrString("There is no embedded translation file no %1 to write").arg(static_cast<long long>(n))));
    // Bytes already in the form asked for are written as they were registered; the branches below
    // convert only when the two forms differ.
    std::string bytes(static_cast<const char*>(file.data), file.length);
    if (file.gzipped && !gzip) {
        QBuffer source(file.data, int64_t(file.length));
        bytes = readDevice(source);
    } else if (!file.gzipped && gzip) {
        QBuffer compressed;
        {
            QGZipDevice device(&compressed, 9);
            device.open(QIODevice::ModeWrite);
            device.writeBlock(bytes.data(), int64_t(bytes.size()));
            // Closing finishes the gzip stream with its last block and trailer, so it must come
            // before the buffer is copied.
            device.close();
        }
        bytes.assign(reinterpret_cast<const char*>(compressed.data()), size_t(compressed.size()));
    }
    out.save(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
}

bool dumpOption(const char* argument, const char* prefix, int& n)
{
    size_t length = std::strlen(prefix);
    if (std::strncmp(argument, prefix, length) != 0)
        return false;
    const char* digits = argument + length;
    char* end = nullptr;
    long value = std::strtol(digits, &end, 10);
    // The rest of the argument must be a number and nothing else. For "-vrtrans-dumpgzip3" with
    // the shorter prefix, strtol meets "gzip3", finds no digits and the match fails, so the two
    // dump options cannot be confused. On failure n is left as it was.
    if (end == digits || *end || value < 0 || value > INT32_MAX)
        return false;
    n = int(value);
    return true;
}

}

// Options act in the order given: -sysinfo shows only the overrides that stand before it, and the
// last of several overrides holds. Unknown arguments are passed over. Only the dump options make
// the result true, which asks for the program to end.
bool QTrans::handleOptions(int argc, char** argv, VrStream& out)
{
    bool exitAsked = false;
    for (int i = 0; i < argc; i++) {
        const char* argument = argv[i];
        int n = 0;
        if (std::strcmp(argument, "-sysinfo") == 0) {
            writeSystemInfo(out);
        } else if (std::strncmp(argument, "-vrtrans-language=", 18) == 0) {
            // The prefix with its equals sign has 18 characters, so "-vrtrans-language=de" passes
            // on "de".
            setLanguageOverride(argument + 18);
        } else if (std::strncmp(argument, "-vrtrans-country=", 17) == 0) {
            setCountryOverride(argument + 17);
        } else if (std::strcmp(argument, "-help") == 0) {
            writeText(out, "  -vrtrans-language=<ll> : Overrides the language to be used by\n"
                           "                           the application to an ISO639 code\n"
                           "  -vrtrans-country=<cc>  : Overrides the country to be used by\n"
                           "                           the application to an ISO3166 code\n"
                           "  -vrtrans-dump<n>       : Writes the library's embedded\n"
                           "                           translation file no <n> to stdout\n"
                           "  -vrtrans-dumpgzip<n>   : Writes the library's embedded\n"
                           "                           translation file no <n> to stdout in gzip\n");
        } else if (dumpOption(argument, "-vrtrans-dumpgzip", n)) {
            dumpFile(out, n, true);
            exitAsked = true;
        } else if (dumpOption(argument, "-vrtrans-dump", n)) {
            dumpFile(out, n, false);
            exitAsked = true;
        }
    }
    return exitAsked;
}

// Recognises the options that belong to this service alone, with the same prefixes as
// handleOptions; -sysinfo and -help are not among them. A dump option without a valid number is
// not recognised either.
bool QTrans::isOption(const char* word)
{
    int n = 0;
    return std::strncmp(word, "-vrtrans-language=", 18) == 0 || std::strncmp(word, "-vrtrans-country=", 17) == 0 ||
           dumpOption(word, "-vrtrans-dumpgzip", n) || dumpOption(word, "-vrtrans-dump", n);
}

void QTrans::writeSystemInfo(VrStream& out) const
{
    struct Translated {
        std::string module;
        std::string key;
    };
    std::vector<Translated> translated;
    size_t items = 0;
    size_t slots = 0;
    size_t used = 0;
    {
        // Everything needed is gathered under the lock and written after its release, because
        // language(), country() and the translated texts below take the same lock themselves.
        std::shared_lock hold(d->lock);
        for (const auto& [literal, english] : d->dictionary)
            for (const ModuleTrans& module : english.modules)
                for (const auto& language : module.languages)
                    if (std::none_of(translated.begin(), translated.end(), [&](const Translated& t) {
                            return t.module == module.name && t.key == language.first;
                        }))
                        translated.push_back(Translated{module.name, language.first});
        items = d->dictionary.size();
        slots = d->dictionary.bucket_count();
        for (size_t b = 0; b < slots; b++)
            used += d->dictionary.bucket_size(b) > 0 ? 1 : 0;
    }
    writeText(out, translatable("QTrans", "The current language is '%1' and the current region is '%2'\n")
                       .arg(language())
                       .arg(country())
                       .toString());
    writeText(out, translatable("QTrans", "The following language translations are provided:\n").toString());
    for (const Translated& t : translated) {
        // "DE_AT" is shown as language DE and country AT. A key without an underscore gives an
        // empty country, and substr with npos keeps the whole key as the language.
        size_t underscore = t.key.find('_');
        std::string country = underscore == std::string::npos ? std::string() : t.key.substr(underscore + 1);
        writeText(out, translatable("QTrans", "Module: %1 Language: %2 Country: %3\n")
                           .arg(t.module.c_str())
                           .arg(t.key.substr(0, underscore).c_str())
                           .arg(country.c_str())
                           .toString());
    }
    // Fill: buckets in use; hashing: buckets in use against the most that could be; overall:
    // items against buckets, the share of look-ups that find their item at the first try.
    double full = slots ? 100.0 * double(used) / double(slots) : 0.0;
    double perSlot = used ? double(items) / double(used) : 0.0;
    // With 100 items filling 80 of 257 buckets, the fill is 31.1%, each used bucket holds 1.25
    // items, and both efficiencies are 80%. The two differ only when there are more items than
    // buckets. An empty dictionary counts as 100% efficient, which avoids a division by zero.
    size_t best = std::min(items, slots);
    double hashing = best ? 100.0 * double(used) / double(best) : 100.0;
    double overall = items ? 100.0 * double(used) / double(items) : 100.0;
    writeText(out, translatable("QTrans", "Translation dictionary contains %1 items (%2% full with %3 keys per slot)\n")
                       .arg(static_cast<unsigned long long>(items))
                       .arg(full, 0, 'f', 1)
                       .arg(perSlot, 0, 'f', 2)
                       .toString());
    writeText(out, translatable("QTrans", "    Hashing efficiency is %1% and overall efficiency is %2%\n")
                       .arg(hashing, 0, 'f', 1)
                       .arg(overall, 0, 'f', 1)
                       .toString());
}

namespace {

// Starts the service at process start-up, after the primary thread exists.
class QTransInit : public VrProcess_StaticInitBase {
public:
    QTransInit()
        : VrProcess_StaticInitBase("QTrans")
    {
    }

    bool init(int argc, char** argv, VrStream& out) override
    {
        // A repeated call keeps the existing service and only handles the options again.
        if (!service)
            service = std::make_unique<QTrans>();
        return service->handleOptions(argc, argv, out);
    }

    // Destroying the service also puts back the earlier error translator, so later reports do not
    // go through this one.
    void deinit() override { service.reset(); }

private:
    std::unique_ptr<QTrans> service;
};

// Registered right after the thread-cache clean-up, ahead of the initialisers of the other
// files: the order among initialisers nobody depends on follows registration, and the order
// in which files' static objects are made differs between linkers (ELF runs them in link
// order, PE in reverse).
__attribute__((init_priority(1001))) QTransInit transInit;
// The order matters because the service's constructor reads files inside a try level, which
// readWithinALevel enters on the primary thread.
VrProcess_StaticDepend transDependsOnPrimaryThread(&transInit, "VrPrimaryThread", __FILE__, __LINE__);

}
