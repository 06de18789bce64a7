// Opening a directory of 10,000 files in the file list, from setDirectory to the first paint
// read back from the server, against listing the same directory with opendir, readdir and
// fstatat into a vector of names and sizes, as a program that only needs the listing would.
// The same again in a file dialog on the screen. Rounds alternate; prints the best of each and
// their ratios (above 1: slower than the plain listing).
// Then the time of one page of scrolling through the open list, painted and read back, against
// one frame at 60 Hz.
#include "VrApp.h"
#include "VrDCWindow.h"
#include "VrEventLoop.h"
#include "VrFileDialog.h"
#include "VrFileList.h"
#include "VrProcess.h"
#include "VrTopWindow.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Files = 10000;
constexpr int Rounds = 15;
constexpr double Budget = 3.0;
constexpr int ScrollSteps = 200;
constexpr double FrameMs = 1000.0 / 60;

using Clock = std::chrono::steady_clock;

struct Listed {
    std::string name;
    off_t size;
    bool directory;
};

size_t listPlainly(const std::string& path)
{
    std::vector<Listed> entries;
    DIR* directory = opendir(path.c_str());
    if (!directory)
        return 0;
    while (const dirent* entry = readdir(directory)) {
        struct stat status {};
        if (fstatat(dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            entries.push_back({entry->d_name, status.st_size, S_ISDIR(status.st_mode)});
    }
    closedir(directory);
    return entries.size();
}

double secondsOf(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lays out and paints what is waiting, then reads a pixel back so that the server has drawn it.
void finishPaint(VrApp& application, VrFileList* list)
{
    VrEventLoop* loop = application.eventLoop();
    for (int turns = 0; turns < 100000; turns++)
        if (loop->runPending() && !loop->hasIdleWork())
            break;
    list->repaint();
    VrDCWindow dc(list);
    dc.readPixel(1, 1);
}

} // namespace

int main(int argc, char** argv)
{
    VrProcess process(argc, argv);
    VrApp application("filelistbench", "Corvane");
    application.init(argc, argv);
    if (!application.isDisplayOpen()) {
        std::fprintf(stderr, "filelist: no display\n");
        return 1;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "vr-bench-filelist-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    for (int i = 0; i < Files; i++)
        std::ofstream(folder + "/file" + std::to_string(100000 + i) + ".dat") << i;
    const std::string empty = folder + "/empty";
    std::filesystem::create_directory(empty);

    auto* top = new VrTopWindow(&application, "File List", nullptr, nullptr, DecorAll, 0, 0, 600, 400);
    auto* list = new VrFileList(top, nullptr, 0, uint32_t(FileListDetails) | LayoutFillX | LayoutFillY);
    application.create();
    top->show(PlacementScreen);
    list->setDirectory(empty.c_str());
    finishPaint(application, list);
    // The same directory opened in a file dialog on the screen: the list, the directory box
    // and the name field together.
    auto* dialog = new VrFileDialog(&application, "Open", 0, 0, 0, 600, 400);
    dialog->create();
    dialog->show(PlacementScreen);
    VrFileList* dialogList = dialog->getSelector()->fileList();
    dialog->setDirectory(empty.c_str());
    finishPaint(application, dialogList);

    double bestPlain = 1e30, bestList = 1e30, bestDialog = 1e30;
    size_t plainCount = 0;
    for (int round = 0; round < Rounds; round++) {
        auto start = Clock::now();
        plainCount = listPlainly(folder);
        bestPlain = std::min(bestPlain, secondsOf(start));

        list->setDirectory(empty.c_str());
        finishPaint(application, list);
        start = Clock::now();
        list->setDirectory(folder.c_str());
        finishPaint(application, list);
        bestList = std::min(bestList, secondsOf(start));

        dialog->setDirectory(empty.c_str());
        finishPaint(application, dialogList);
        start = Clock::now();
        dialog->setDirectory(folder.c_str());
        finishPaint(application, dialogList);
        bestDialog = std::min(bestDialog, secondsOf(start));
    }
    const int32_t shown = list->getNumItems();
    auto scrolled = Clock::now();
    for (int step = 1; step <= ScrollSteps; step++) {
        list->setPosition(0, step * list->getViewportHeight());
        finishPaint(application, list);
    }
    const double stepMs = secondsOf(scrolled) * 1e3 / ScrollSteps;
    std::filesystem::remove_all(folder);
    const double ratio = bestList / bestPlain;
    std::printf("open %d files: file list %.2f ms (%d items, set directory + first paint), "
                "opendir/readdir/fstatat %.2f ms (%zu entries), ratio %.2f (budget %.1f: %s)\n",
                Files, bestList * 1e3, shown, bestPlain * 1e3, plainCount, ratio, Budget,
                ratio <= Budget ? "met" : "missed");
    const double dialogRatio = bestDialog / bestPlain;
    std::printf("open them in the file dialog: %.2f ms (%d items), ratio %.2f (budget %.1f: %s)\n", bestDialog * 1e3,
                dialogList->getNumItems(), dialogRatio, Budget, dialogRatio <= Budget ? "met" : "missed");
    std::printf("scroll one page of it: %.3f ms per page painted, %.2f of a frame at 60 Hz (budget 1: %s)\n", stepMs,
                stepMs / FrameMs, stepMs <= FrameMs ? "met" : "missed");
    return 0;
}
