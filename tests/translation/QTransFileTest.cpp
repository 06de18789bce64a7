// Translation files: their syntax and faults, the choice among translations, and reading the
// files of a directory in both forms.
#include "TranslationTestSupport.h"

#include "QGZipDevice.h"
#include "VrException.h"
#include "VrFile.h"
#include "VrTestSystem.h"

#include <filesystem>
#include <fstream>

namespace {

// Feeds translation text to the service, as strings through readText or as files through
// readTranslationDirectory, and then looks literals up with TransString. In the sample an
// unindented quoted line opens a literal, the indented lines below it are its items, and a doubly
// indented line refines the item above it. Lookups that name no language expect the German text.
// Faulty texts go through failure, which turns the exception into a code and message to compare.
const char* const SampleFile = "version=1\n"
                               "\"Cancel\"\n"
                               "\tDE:\"Abbrechen\":\n"
                               "\tclass=VrFileDialog:DE:\"Abbruch\":\n"
                               "\thint=button:DE:\"Abbr.\":\n"
                               "\tFR:\"Annuler\":\n"
                               "\n"
                               "\"%1 files\"\n"
                               "\tDE:\"%1 Dateien\":\n"
                               "\t\t%1=\"1\":DE:\"%1 Datei\":\n"
                               "\tDE_CH:\"%1 Files\":\n"
                               "\t\t%1=\"0\":DE_CH:\"\":\n"
                               "\"Say \\\"hi\\\"\" \" and\\nmore\"\n"
                               "\tDE:\"Sag \" \"\\\"hallo\\\"\":\n";

class TranslationFile : public TranslationTest {
protected:
    // The error code and message of reading text, or 0 and "" when it reads.
    std::pair<uint32_t, std::string> failure(const std::string& text)
    {
        // A new service for every text keeps entries of one faulty file from becoming the context
        // of the next.
        QTrans fresh;
        try {
            readText(fresh, text);
        } catch (const VrException& error) {
            return {error.code(), error.message().text()};
        }
        // A text that reads without a fault still fails FaultsNameTheirLine, because the empty
        // message matches none of the expected ones.
        return {0, ""};
    }

    // Copies the text into a std::string, so callers can compare contents with EXPECT_EQ and hold
    // no pointer into a temporary.
    std::string translated(const char* context, const char* literal, const char* hint = nullptr,
                           const char* language = nullptr)
    {
        return TransString(context, literal, hint).toString(language).text();
    }
};

}

TEST_F(TranslationFile, ClassMatchBeatsHintMatchAndTiesKeepTheEarlierItem)
{
    readText(*service, SampleFile);
    // Both the class item and the hint item fit this lookup, and the class decides. The next
    // lookup has a class without an item, which leaves the hint to decide.
    EXPECT_EQ(translated("VrFileDialog", "Cancel", "button"), "Abbruch");
    EXPECT_EQ(translated("VrMessageBox", "Cancel", "button"), "Abbr.");
    EXPECT_EQ(translated("VrMessageBox", "Cancel"), "Abbrechen");
    EXPECT_EQ(translated("VrFileDialog", "Cancel"), "Abbruch");
    EXPECT_EQ(translated("VrMessageBox", "Cancel", nullptr, "fr"), "Annuler");
}

TEST_F(TranslationFile, ArgumentSelectorPicksTheItem)
{
    readText(*service, SampleFile);
    // The argument 1 meets the nested selector %1="1" and gives the singular. 7 meets no selector,
    // so the outer item applies.
    EXPECT_STREQ(TransString("Ctx", "%1 files").arg(1).toString().text(), "1 Datei");
    EXPECT_STREQ(TransString("Ctx", "%1 files").arg(7).toString().text(), "7 Dateien");
}

TEST_F(TranslationFile, LanguageWithRegionFirstThenLanguageAloneThenLiteral)
{
    readText(*service, SampleFile);
    // The language may be given in lower case. 3 does not meet %1="0", so the outer DE_CH item is
    // used.
    EXPECT_STREQ(TransString("Ctx", "%1 files").arg(3).toString("de_ch").text(), "3 Files");
    // An empty translation takes the one of the item it is nested in.
    EXPECT_STREQ(TransString("Ctx", "%1 files").arg(0).toString("DE_CH").text(), "0 Files");
    // The override joins the current language: DE with "ch" finds the DE_CH item, hence "2 Files"
    // and not "2 Dateien".
    service->setCountryOverride("ch");
    EXPECT_STREQ(TransString("Ctx", "%1 files").arg(2).toString().text(), "2 Files");
    // With no Italian item the literal itself is returned, its argument still filled in.
    EXPECT_STREQ(TransString("Ctx", "%1 files").arg(2).toString("IT").text(), "2 files");
    EXPECT_EQ(translated("Ctx", "Not in the file"), "Not in the file");
}

TEST_F(TranslationFile, QuotedPiecesJoinAndKnowTwoEscapes)
{
    testing::internal::CaptureStderr();
    readText(*service, std::string(SampleFile) + "\"Odd\"\n\tDE:\"a\\tb\":\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown \\ insert 't' at line 16 in translation file\n");
    EXPECT_EQ(translated("Ctx", "Say \"hi\" and\nmore"), "Sag \"hallo\"");
    EXPECT_EQ(translated("Ctx", "Odd"), "ab");
}

TEST_F(TranslationFile, ColonInsideQuotesAndOptionalFinalColon)
{
    // The first item omits the closing colon and the second has it. In both, the colon after
    // "Zeit" or "Uhr" is text, not a separator.
    readText(*service, "\"Time: %1\"\n\tDE:\"Zeit: %1\"\n\tclass=Clock:DE:\"Uhr: %1\":\n");
    EXPECT_STREQ(TransString("Other", "Time: %1").arg("now").toString().text(), "Zeit: now");
    EXPECT_STREQ(TransString("Clock", "Time: %1").arg("now").toString().text(), "Uhr: now");
}

TEST_F(TranslationFile, FaultsNameTheirLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"version=2\n", "Incompatible translation file version"},
        {"version=1\n\"Cancel\"\n\tEN\n", "Missing colon at line 3"},
        {"\"Cancel\"\n\t%1\"x\":EN:\"y\":\n", "Missing equals at line 2"},
        {"\"Cancel\"\n\t:\"y\":\n", "Language id cannot be null at line 2"},
        {"\"Cancel\"\n\tEN:\"\":\n", "'up' at line 2 must refer to a previously declared higher order literal"},
        {"\"Cancel\"\n\t%99999999999=\"x\":EN:\"y\":\n", "Argument number out of range at line 2"},
        {"\"Cancel\"\n\t%0=\"x\":EN:\"y\":\n", "Argument number out of range at line 2"},
    };
    for (const Case& c : cases) {
        auto [code, message] = failure(c.text);
        EXPECT_EQ(code, QTrans::FileErrorCode) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
    }
}

TEST_F(TranslationFile, OtherLinesEndTheLiteral)
{
    // The remark is neither quoted nor indented, so it closes "First". The German item after it
    // then has no literal to belong to and is dropped without an error, and reading resumes at
    // "Second".
    readText(*service, "\"First\"\n# a remark\n\tDE:\"Erstens\":\n\"Second\"\n\tDE:\"Zweitens\":\n");
    EXPECT_EQ(translated("Ctx", "First"), "First");
    EXPECT_EQ(translated("Ctx", "Second"), "Zweitens");
}

class TranslationDirectory : public TranslationTest {
protected:
    TranslationDirectory()
    {
        directory = vrTestMakeTemporaryDirectory("vrtrans");
    }
    // Runs after a failed assertion too, so the files written by a test do not stay behind.
    ~TranslationDirectory() override { std::filesystem::remove_all(directory); }

    void writePlain(const char* translation)
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the test reads the file.
        std::ofstream(directory + "/Trans.txt") << "\"Open\"\n\tDE:\"" << translation << "\":\n";
    }

    void writeCompressed(const char* translation) { writeCompressedInto(directory, translation); }

    // Takes the folder as an argument so that a test can write below the temporary directory. The
    // file is declared before the gzip device that points to it, and so outlives it.
    static void writeCompressedInto(const std::string& folder, const char* translation)
    {
        std::string text = std::string("\"Open\"\n\tDE:\"") + translation + "\":\n";
        VrFile file(VrString((folder + "/Trans.txt.gz").c_str()));
        QGZipDevice gzip(&file);
        gzip.open(QIODevice::ModeWrite);
        gzip.writeBlock(text.data(), int64_t(text.size()));
        gzip.close();
    }

    std::string directory;
};

TEST_F(TranslationDirectory, ReadsThePlainFile)
{
    writePlain("Öffnen");
    EXPECT_TRUE(service->readTranslationDirectory(directory.c_str()));
    EXPECT_STREQ(TransString("Ctx", "Open").toString().text(), "Öffnen");
}

TEST_F(TranslationDirectory, CompressedFileGoesFirst)
{
    writePlain("plain");
    writeCompressed("komprimiert");
    // Both files translate the same literal, so the text found tells which of them won.
    EXPECT_TRUE(service->readTranslationDirectory(directory.c_str()));
    EXPECT_STREQ(TransString("Ctx", "Open").toString().text(), "komprimiert");
}

// The library's strings are UTF-8, and on Windows they reach the wide file API: a folder named
// outside ASCII (and outside any one code page) is written and read under its own name.
TEST_F(TranslationDirectory, FolderWithANameOutsideAsciiIsWrittenAndRead)
{
    // A u8 literal is taken as UTF-8 on every platform, while a plain narrow one would go through
    // the code page on Windows.
    const std::filesystem::path folder = std::filesystem::path(directory) / std::filesystem::path(u8"Übersetzung-日本");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::u8string name = folder.u8string();
    // A u8string does not convert to std::string, so the bytes are copied one by one.
    const std::string utf8(name.begin(), name.end());
    writeCompressedInto(utf8, "übersetzt");
    // Looks through the standard library as well: if writer and reader garbled the name in the
    // same way, the lookup below would still succeed.
    EXPECT_TRUE(std::filesystem::exists(folder / "Trans.txt.gz"));
    EXPECT_TRUE(service->readTranslationDirectory(utf8.c_str()));
    EXPECT_STREQ(TransString("Ctx", "Open").toString().text(), "übersetzt");
}

TEST_F(TranslationDirectory, EmptyDirectoryGivesNothing)
{
    // False means that no file was found. It is not an error, and lookups fall back to the
    // literal.
    EXPECT_FALSE(service->readTranslationDirectory(directory.c_str()));
    EXPECT_STREQ(TransString("Ctx", "Open").toString().text(), "Open");
}

TEST(QTransPaths, TranslationFilesLiveBesideTheExecutable)
{
    // Paths compare element by element, so a trailing separator on the returned directory would
    // make them differ.
    EXPECT_EQ(std::filesystem::path(QTrans::executableDirectory().text()),
              vrTestExecutablePath().parent_path());
}
