// The service: locale detection, options with their "-help" and "-sysinfo" lines, dumps of
// embedded files, and the warning about missing translations.
#include "TranslationTestSupport.h"

#include "QGZipDevice.h"
#include "VrException.h"
#include "VrNotFoundException.h"
#include "VrStream.h"

#include <string>

namespace {

// Checks the service by its exact output: option text, warnings on stderr and the locale it
// settles on. A static initialiser registers this text before main runs, so that services started
// later can read it and the dump tests can ask for it as file 0. Option tests go through
// runOptions, which collects the output in memory, and inflated unpacks the compressed dump for
// comparison. Registration and the missing-translation switch are static state shared by the whole
// program, so a test that changes the switch must set it back.
const char EmbeddedText[] = "version=1\n\"Embedded literal\"\n\tDE:\"Eingebettet\":\n\tFR_CA:\"Incorpore\":\n";

// Registered once for the whole test program; its literal is used by no other test.
const bool embeddedRegistered = [] {
    // The size leaves out the terminating null. With it counted, the dump would be one byte longer
    // than the text it is compared with. The array has static storage, so the pointer stays valid
    // for the whole run.
    QTrans::registerTranslationFile(EmbeddedText, sizeof EmbeddedText - 1, false, EmbeddedText);
    return true;
}();

// What handleOptions wrote for the arguments, and whether it asked to exit.
struct OptionsResult {
    std::string output;
    bool exit;
};

// Takes the arguments by value because argv needs writable characters. Exceptions from
// handleOptions pass through to the caller, which the test for a missing file relies on.
OptionsResult runOptions(QTrans& service, std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    // Must be a reference: pointers into a copy would dangle after each round of the loop.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    QBuffer buffer;
    buffer.open(QIODevice::ModeWrite);
    VrStream out(&buffer);
    bool exit = service.handleOptions(int(argv.size()), argv.data(), out);
    // Built from pointer and size, since a gzip dump can contain null bytes that would cut a C
    // string short.
    return {std::string(reinterpret_cast<const char*>(buffer.data()), size_t(buffer.size())), exit};
}

std::string inflated(const std::string& bytes)
{
    QBuffer source(bytes.data(), int64_t(bytes.size()));
    QGZipDevice gzip(&source);
    gzip.open(QIODevice::ModeRead);
    std::string text;
    char block[256];
    // Stops at the end of the data and also on a negative result. A read error therefore shows up
    // as a shorter text that fails the comparison.
    for (int64_t got; (got = gzip.readBlock(block, sizeof block)) > 0;)
        text.append(block, size_t(got));
    return text;
}

}

// Windows programs take the locale from the user's settings, not from these variables: the
// Windows stage checks that with Wine started under several LANG values.
#ifndef _WIN32
TEST(QTransLocale, LanguageAndRegionFromTheLocaleVariables)
{
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* language;
        const char* country;
        const char* warnings;
    };
    // LC_ALL wins over LANG, so the second case gives SV and SE. Without a usable locale the
    // result is EN and US. When a language is named but its region is not two letters, the country
    // becomes EU: "fr" gives FR and EU with a warning. The "@euro" suffix also gives EU, replacing
    // the DE of "de_DE", but silently.
    const std::vector<Case> cases = {
        {nullptr, "de_CH.UTF-8", "DE", "CH", ""},
        {"sv_SE", "de_CH.UTF-8", "SV", "SE", ""},
        {nullptr, "C.UTF-8", "EN", "US", ""},
        {nullptr, nullptr, "EN", "US", ""},
        {nullptr, "de_DE@euro", "DE", "EU", ""},
        {nullptr, "deu_XYZ", "EN", "EU",
         "QTrans: setlocale() did not return ISO639 language id - setting to 'en' instead of 'deu'\n"
         "QTrans: setlocale() did not return ISO3166 country id - setting to 'eu' instead of 'XYZ'\n"},
        {nullptr, "fr", "FR", "EU", "QTrans: setlocale() did not return ISO3166 country id - setting to 'eu' instead of ''\n"},
    };
    for (const Case& c : cases) {
        EnvironmentOverride environment;
        environment.set("LC_ALL", c.lcAll);
        // Cleared because it ranks between the other two and a value from the developer's shell
        // would hide LANG.
        environment.set("LC_MESSAGES", nullptr);
        environment.set("LANG", c.lang);
        testing::internal::CaptureStderr();
        // The locale is read and the warnings are written during construction, so the variables
        // and the capture have to be in place first.
        QTrans service;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warnings) << c.lang;
        EXPECT_STREQ(service.language().text(), c.language) << c.lang;
        EXPECT_STREQ(service.country().text(), c.country) << c.lang;
    }
}
#endif

TEST_F(TranslationTest, HelpWritesTheFourOptionLines)
{
    OptionsResult result = runOptions(*service, {"program", "-help"});
    EXPECT_EQ(result.output, "  -vrtrans-language=<ll> : Overrides the language to be used by\n"
                             "                           the application to an ISO639 code\n"
                             "  -vrtrans-country=<cc>  : Overrides the country to be used by\n"
                             "                           the application to an ISO3166 code\n"
                             "  -vrtrans-dump<n>       : Writes the library's embedded\n"
                             "                           translation file no <n> to stdout\n"
                             "  -vrtrans-dumpgzip<n>   : Writes the library's embedded\n"
                             "                           translation file no <n> to stdout in gzip\n");
    // Help does not ask to exit, unlike the dump options.
    EXPECT_FALSE(result.exit);
}

TEST_F(TranslationTest, OverridesAndSystemInformation)
{
    // The codes are given in lower case and reported in upper case. The overrides already show in
    // the -sysinfo output of the same call.
    OptionsResult result = runOptions(*service, {"program", "-vrtrans-language=fr", "-vrtrans-country=ca", "-sysinfo"});
    EXPECT_FALSE(result.exit);
    EXPECT_STREQ(service->language().text(), "FR");
    EXPECT_STREQ(service->country().text(), "CA");
    // Position 0 requires the output to begin with these lines; the checks below accept their text
    // anywhere.
    EXPECT_EQ(result.output.find("The current language is 'FR' and the current region is 'CA'\n"
                                 "The following language translations are provided:\n"),
              0u);
    EXPECT_NE(result.output.find(" Language: DE Country: \n"), std::string::npos);
    EXPECT_NE(result.output.find(" Language: FR Country: CA\n"), std::string::npos);
    // Counts literals, not translations: the embedded literal has a German and a French one but is
    // a single item.
    EXPECT_NE(result.output.find("Translation dictionary contains 1 items ("), std::string::npos);
    EXPECT_NE(result.output.find("    Hashing efficiency is "), std::string::npos);
}

TEST_F(TranslationTest, RegisteredFileIsReadAtStart)
{
    ASSERT_GE(QTrans::registeredFileCount(), 1);
    EXPECT_STREQ(TransString("Ctx", "Embedded literal").toString().text(), "Eingebettet");
    EXPECT_STREQ(TransString("Ctx", "Embedded literal").toString("fr_ca").text(), "Incorpore");
}

TEST_F(TranslationTest, DumpsWriteTheEmbeddedFileAndAskToExit)
{
    OptionsResult plain = runOptions(*service, {"program", "-vrtrans-dump0"});
    EXPECT_TRUE(plain.exit);
    EXPECT_EQ(plain.output, EmbeddedText);

    OptionsResult compressed = runOptions(*service, {"program", "-vrtrans-dumpgzip0"});
    EXPECT_TRUE(compressed.exit);
    // Stops the test here if the output is too short for the two bytes indexed next, which are the
    // gzip signature.
    ASSERT_GE(compressed.output.size(), 2u);
    EXPECT_EQ(uint8_t(compressed.output[0]), 0x1F);
    EXPECT_EQ(uint8_t(compressed.output[1]), 0x8B);
    EXPECT_EQ(inflated(compressed.output), EmbeddedText);
}

// Nothing to write is a failure the start-up reports and ends with, not a quiet success.
TEST_F(TranslationTest, DumpOfAFileThatDoesNotExistIsAnError)
{
    for (const char* option : {"-vrtrans-dump77", "-vrtrans-dumpgzip77"}) {
        SCOPED_TRACE(option);
        try {
            runOptions(*service, {"program", option});
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "the missing file was not an error";
        } catch (const VrNotFoundException& error) {
            EXPECT_EQ(std::string(error.message().text()),
                      "There is no embedded translation file no 77 to write");
        }
    }
}

TEST_F(TranslationTest, MissingTranslationIsReportedOncePerLiteral)
{
    // "Known" has a French translation only, so the German lookup misses it just as it misses
    // "Unknown". Four lookups give two warnings, because the repeated ones for "Known" stay
    // silent.
    readText(*service, "\"Known\"\n\tFR:\"Connu\":\n");
    QTrans::setMissingTranslationWarnings(true);
    testing::internal::CaptureStderr();
    TransString("Ctx", "Known").toString();
    TransString("Ctx", "Known").toString();
    TransString("Ctx", "Known").toString("EN");
    TransString("Ctx", "Unknown").toString();
    std::string warnings = testing::internal::GetCapturedStderr();
    // The switch is static and would otherwise stay on for the tests that follow.
    QTrans::setMissingTranslationWarnings(false);
    EXPECT_EQ(warnings, "QTrans: Translation for literal 'Known' not found\n"
                        "QTrans: Translation for literal 'Unknown' not found\n");
}

TEST_F(TranslationTest, ServiceTranslatesErrorReports)
{
    readText(*service, "\"Out of memory\"\n\tclass=VrException:DE:\"Kein Speicher\":\n");
    // The first argument acts as the class, so the item marked class=VrException matches. The
    // static call finds text read into the fixture's service.
    EXPECT_STREQ(VrException::translate("VrException", "Out of memory").text(), "Kein Speicher");
}
