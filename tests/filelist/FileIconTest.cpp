// The file kinds and icons the lists share: type names from extensions, and the pictures of a
// folder and a page drawn by the library with their coverage in alpha.
#include "VrFileAssociations.h"

#include <gtest/gtest.h>

#include <vector>

// Checks the shared file kind helpers on plain data, with no window made: type names and
// extensions against a table, then the two painted pictures by probing single pixels of a buffer
// at both icon sizes.
TEST(FileIconTest, TypeNamesComeFromTheExtension)
{
    struct Case {
        const char* name;
        bool directory;
        const char* type;
    };
    // A dot at the very start or end gives no extension, and a directory is a folder whatever its
    // name ends in.
    const Case cases[] = {
        {"photo.png", false, "PNG File"}, {"archive.tar.gz", false, "GZ File"}, {"README", false, "File"},
        {".bashrc", false, "File"},       {"trailing.", false, "File"},        {"pictures.d", true, "Folder"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(VrFileAssociations::typeName(c.name, c.directory).text(), c.type) << c.name;
    EXPECT_STREQ(VrFileAssociations::extension("a.b.PNG").text(), "PNG");
}

TEST(FileIconTest, PicturesCoverTheirMiddleAndLeaveTheCornersClear)
{
    for (int32_t size : {VrFileAssociations::SmallIconSize, VrFileAssociations::BigIconSize}) {
        std::vector<VrColour> folder(size_t(size * size)), page(size_t(size * size));
        VrFileAssociations::paintFolder(size, folder.data());
        VrFileAssociations::paintFile(size, page.data());
        auto alpha = [size](const std::vector<VrColour>& pixels, int32_t x, int32_t y) {
            // Pixels lie row by row, and the shift leaves the top byte, the coverage.
            return pixels[size_t(y * size + x)] >> 24;
        };
        for (const std::vector<VrColour>* pixels : {&folder, &page}) {
            EXPECT_EQ(alpha(*pixels, size / 2, size / 2), 255u) << size;
            EXPECT_EQ(alpha(*pixels, 0, size - 1), 0u) << size;
        }
        EXPECT_EQ(alpha(page, size - 1, 0), 0u) << "the page's folded corner is cut away";
        EXPECT_EQ(alpha(folder, size - 2, size / 6), 0u) << "the folder's tab is on the left only";
        // Both middles are opaque by now, so a difference here can only be in colour, and one
        // picture painted for both kinds would fail.
        EXPECT_NE(folder[size_t(size / 2 * size + size / 2)], page[size_t(size / 2 * size + size / 2)]);
    }
}
