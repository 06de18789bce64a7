// QTrans: the translation service. It holds the translations read from translation files,
// knows the current language and region, and answers the best translation of a literal.
#pragma once

#include "TransString.h"
#include "VrString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class QIODevice;
class VrStream;

class QTrans {
public:
    // Error code of every fault found in a translation file.
    static constexpr uint32_t FileErrorCode = 0x40DBC600;

    // Determines the language and region from the locale and reads the translation files of
    // every registered module and the one beside the executable. Becomes the current service
    // until it is destroyed.
    QTrans();
    ~QTrans();

    QTrans(const QTrans&) = delete;
    QTrans& operator=(const QTrans&) = delete;

    // The current service, or null before start-up and after teardown.
    static QTrans* instance();

    static TransString translatable(const char* context, const char* literal, const char* hint = nullptr);

    // Upper-case codes, the overrides of "-vrtrans-language=" and "-vrtrans-country=" first.
    VrString language() const;
    VrString country() const;
    void setLanguageOverride(const VrString& code);
    void setCountryOverride(const VrString& code);

    // Handles the service's command-line options and its lines of "-help" and "-sysinfo";
    // answers true when the process should exit after start-up.
    bool handleOptions(int argc, char** argv, VrStream& out);
    // Whether the word is one of those options.
    static bool isOption(const char* word);

    // A translation file embedded in a module: its bytes (kept by the caller), whether they
    // are gzip-compressed, and any address inside the module, through which the module's own
    // directory is found. A "Trans.txt.gz" or "Trans.txt" there takes precedence. Modules
    // register before the service starts.
    static void registerTranslationFile(const void* data, size_t length, bool gzipped, const void* moduleAddress);
    static int registeredFileCount();

    // Reads one translation file, plain or gzip-compressed, for the module that contains
    // moduleAddress (null: the executable). A fault in the file throws VrException with
    // FileErrorCode naming the line.
    void readTranslationFile(QIODevice& device, const void* moduleAddress = nullptr);
    // Reads "Trans.txt.gz" or else "Trans.txt" from the directory; false when neither exists. Only a
    // regular file of at most 64 MB is read; another in its place (a FIFO, a device) is warned about.
    bool readTranslationDirectory(const VrString& directory, const void* moduleAddress = nullptr);
    // The directory of the running executable, where its translation file lives.
    static VrString executableDirectory();

    // The translation of the string's literal, before its arguments are applied.
    VrString translate(const TransString& text, const char* language) const;

    // The application's switch for warnings about missing translations.
    static void setMissingTranslationWarnings(bool on);

    struct Private;

private:
    void readWithinALevel(QIODevice& file, const void* moduleAddress);
    void writeSystemInfo(VrStream& out) const;

    std::unique_ptr<Private> d;
    QTrans* previous = nullptr;
    VrString (*previousTranslator)(const char* context, const char* text) = nullptr;
};
