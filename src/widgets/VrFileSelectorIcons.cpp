// VrFileSelectorIcons: one 16 × 16 character map per toolbar picture, and the palette the
// characters stand for ('.' is transparent).
#include "VrFileSelectorIcons.h"

#include "VrApp.h"
#include "VrColour.h"
#include "VrImage.h"
#include "VrMemoryException.h"

namespace {

using Icon = VrFileSelector::Icon;

// clang-format off
const char* const UpMap[] = {
    "................", "......##........", ".....#yy#.......", "....#yyyy#......",
    "...#yyyyyy#.....", "..#yyyyyyyy#....", ".####yyyy####...", "....#yyyy#......",
    "....#yyyy#......", "....#yyyy#####..", "....#yyyyyyyy#..", "....#yyyyyyyy#..",
    "....##########..", "................", "................", "................",
};
// Five entries stand three rows apart, at rows 1, 4, 7, 10 and 13. The marker is two rows high,
// but the text line beside it fills the upper row only, and its length varies from 5 to 9 pixels.
const char* const ListMap[] = {
    "................", ".yy.#######.....", ".yy.............", "................",
    ".yy.#########...", ".yy.............", "................", ".yy.######......",
    ".yy.............", "................", ".yy.########....", ".yy.............",
    "................", ".yy.#####.......", ".yy.............", "................",
};
// Rows 0 to 2 form a grey header band between two dark lines. The six entries below sit on every
// second row, with gaps in their lines to suggest columns.
const char* const DetailMap[] = {
    "################", "#kkkkkkkkkkkkkk#", "################", "#yy#####.###.##.",
    "................", "#yy######.##.###", "................", "#yy####..###.##.",
    "................", "#yy#######.#.###", "................", "#yy###...###.##.",
    "................", "#yy#####.##..###", "................", "................",
};
// One thumbnail with a label bar below it, repeated in a two by two grid. The lower pair is the
// upper pair moved down seven rows, so both halves need the same edit.
const char* const IconViewMap[] = {
    "................", ".yyyyy...yyyyy..", ".y###y...y###y..", ".yyyyy...yyyyy..",
    "................", "..###.....###...", "................", "................",
    ".yyyyy...yyyyy..", ".y###y...y###y..", ".yyyyy...yyyyy..", "................",
    "..###.....###...", "................", "................", "................",
};
// The roof spans rows 1 to 6 and the white wall starts below it. The windows are the dark pairs in
// rows 8 and 9, the door the one in rows 11 and 12.
const char* const HomeMap[] = {
    "................", ".......##.......", "......#rr#......", ".....#rrrr#.....",
    "....#rrrrrr#....", "...#rrrrrrrr#...", "..############..", "...#wwwwwwww#...",
    "...#w##ww##w#...", "...#w##ww##w#...", "...#wwwwwwww#...", "...#www##www#...",
    "...#www##www#...", "...##########...", "................", "................",
};
const char* const WorkMap[] = {
    "................", "................", ".....######.....", ".....#....#.....",
    "..############..", "..#bbbbbbbbbb#..", "..#bbbbbbbbbb#..", "..#bbbb##bbbb#..",
    "..############..", "..#bbbbbbbbbb#..", "..#bbbbbbbbbb#..", "..#bbbbbbbbbb#..",
    "..############..", "................", "................", "................",
};
const char* const ShownHiddenMap[] = {
    "................", "................", "................", ".....######.....",
    "...##wwwwww##...", "..#www####www#..", ".#www##bb##www#.", "#wwww#bbbb#wwww#",
    ".#www##bb##www#.", "..#www####www#..", "...##wwwwww##...", ".....######.....",
    "................", "................", "................", "................",
};
// The eye of ShownHiddenMap with a red stroke across it. In row y the stroke is at column 16 - y,
// from row 2, column 14 down to row 12, column 4. The eye is drawn again instead of shared, so
// reshaping it means editing both maps.
const char* const HiddenHiddenMap[] = {
    "................", "................", "..............r.", ".....######..r..",
    "...##wwwwww#r...", "..#www####wr##..", ".#www##bb#rwww#.", "#wwww#bbbr#wwww#",
    ".#www##br##www#.", "..#www#r##www#..", "...##wr#wwww##..", ".....r######....",
    "....r...........", "................", "................", "................",
};
const char* const BookmarkMap[] = {
    "................", "...#########....", "...#yyyyyyy#....", "...#yyyyyyy#....",
    "...#yyyyyyy#....", "...#yyyyyyy#....", "...#yyyyyyy#....", "...#yyyyyyy#....",
    "...#yyyyyyy#....", "...#yyyyyyy#....", "...#yyy#yyy#....", "...#yy#.#yy#....",
    "...#y#...#y#....", "...##.....##....", "................", "................",
};
// BookmarkMap with a red cross laid over rows 4 to 8. The ribbon itself is identical, so a change
// to its outline belongs in both maps.
const char* const ClearBookmarksMap[] = {
    "................", "...#########....", "...#yyyyyyy#....", "...#yyyyyyy#....",
    "...#yrryyrr#....", "...#yyrrrry#....", "...#yyyrryy#....", "...#yyrrrry#....",
    "...#yrryyrr#....", "...#yyyyyyy#....", "...#yyy#yyy#....", "...#yy#.#yy#....",
    "...#y#...#y#....", "...##.....##....", "................", "................",
};
// The green star is drawn over the folder's upper right corner and breaks its top edge in rows 4
// to 6.
const char* const NewFolderMap[] = {
    "..........g.....", "........g.g.g...", ".####....ggg....", "#yyyy#..ggggg...",
    "#yyyyy####ggg...", "#yyyyyyyyg.g.g..", "#yyyyyyyyyyg#...", "#yyyyyyyyyyyy#..",
    "#yyyyyyyyyyyy#..", "#yyyyyyyyyyyy#..", "#yyyyyyyyyyyy#..", "#yyyyyyyyyyyy#..",
    "##############..", "................", "................", "................",
};
// The cross has no dark outline and is symmetric about row 7, so row 13 repeats row 1.
const char* const DeleteMap[] = {
    "................", ".rr.........rr..", ".rrr.......rrr..", "..rrr.....rrr...",
    "...rrr...rrr....", "....rrr.rrr.....", ".....rrrrr......", "......rrr.......",
    ".....rrrrr......", "....rrr.rrr.....", "...rrr...rrr....", "..rrr.....rrr...",
    ".rrr.......rrr..", ".rr.........rr..", "................", "................",
};
// The arrow starts right at the page's edge in column 6 and has its tip in row 7, column 13.
const char* const MoveMap[] = {
    "................", "#####...........", "#www##..........", "#wwww#..........",
    "#wwww#....b.....", "#wwww#....bb....", "#wwww#bbbbbbb...", "#wwww#bbbbbbbb..",
    "#wwww#bbbbbbb...", "#wwww#....bb....", "######....b.....", "................",
    "................", "................", "................", "................",
};
// The front page starts two columns right of the back page and three rows below it, and hides most
// of it.
const char* const CopyMap[] = {
    "................", "#####...........", "#www##..........", "#wwww#..........",
    "#w#####.........", "#w#www##........", "#w#wwww#........", "#w#wwww#........",
    "#w#wwww#........", "###wwww#........", "..#wwww#........", "..######........",
    "................", "................", "................", "................",
};
// The two rings share column 8 in rows 5 and 7. The blue bar crosses that shared edge in row 6,
// from column 6 to column 11.
const char* const LinkMap[] = {
    "................", "................", "................", "...####...####..",
    "..#....#.#....#.", ".#......#......#", ".#....bbbbbb...#", ".#......#......#",
    "..#....#.#....#.", "...####...####..", "................", "................",
    "................", "................", "................", "................",
};
// clang-format on

VrColour colourOf(char c)
{
    // All the maps share these letters, so changing one value recolours each icon that uses it.
    // 'k' occurs in DetailMap alone and 'g' in NewFolderMap alone.
    switch (c) {
    case '#': return makeColour(0x30, 0x30, 0x30);
    case 'y': return makeColour(0xE8, 0xC0, 0x50);
    case 'w': return makeColour(0xFF, 0xFF, 0xFF);
    case 'b': return makeColour(0x30, 0x60, 0xC0);
    case 'r': return makeColour(0xC0, 0x20, 0x20);
    case 'g': return makeColour(0x20, 0xA0, 0x20);
    case 'k': return makeColour(0xA0, 0xA0, 0xA0);
    // '.' ends up here, and so does any letter without a case of its own. A mistyped character in
    // a map therefore shows as a hole in the picture, not as an error.
    default: return 0;
    }
}

} // namespace

namespace VrFileSelectorIcons {

// The rows are static constants, so the pointer stays valid for the whole run and must not be
// freed.
const char* const* map(Icon icon)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // an icon that was added without a map.
    switch (icon) {
    case Icon::Up: return UpMap;
    case Icon::ListView: return ListMap;
    case Icon::DetailView: return DetailMap;
    case Icon::IconView: return IconViewMap;
    case Icon::Home: return HomeMap;
    case Icon::Work: return WorkMap;
    case Icon::ShownHidden: return ShownHiddenMap;
    case Icon::HiddenHidden: return HiddenHiddenMap;
    case Icon::Bookmark: return BookmarkMap;
    case Icon::ClearBookmarks: return ClearBookmarksMap;
    case Icon::NewFolder: return NewFolderMap;
    case Icon::Delete: return DeleteMap;
    case Icon::Move: return MoveMap;
    case Icon::Copy: return CopyMap;
    case Icon::Link: return LinkMap;
    }
    // Reached only for a value that matches no case. It gives a real map instead of null because
    // make() indexes the rows without a check.
    return UpMap;
}

VrImage* make(VrApp* application, Icon icon)
{
    // No pixels are passed in. The fill loop below writes into the buffer that the image holds
    // itself.
    auto* image = new VrImage(application, nullptr, ImageOwned | ImageKeep, Size, Size);
    // A null buffer means the pixel memory could not be had. The image is deleted before the throw
    // because no caller has received the pointer yet.
    if (!image->getData()) {
        delete image;
        VRERRH_THROW_MEMORY();
    }
    const char* const* rows = map(icon);
    VrColour* pixels = image->getData();
    // The buffer is filled row by row, with pixel (x, y) at index y * Size + x. For UpMap, the '#'
    // in row 2, column 5 goes to index 2 * 16 + 5 = 37.
    for (int32_t y = 0; y < Size; y++)
        for (int32_t x = 0; x < Size; x++)
            pixels[y * Size + x] = colourOf(rows[y][x]);
    // This must follow the fill, because it replaces the transparent pixels with the base colour
    // in effect now. An icon made earlier does not follow a later change of that colour.
    image->blend(application->getBaseColor());
    return image;
}

} // namespace VrFileSelectorIcons
