// A user's program, built outside the source tree against the installed library: a main
// window with a label opens, the loop runs until a timer quits it, and the exit code is 0.
#include "VrApp.h"
#include "VrLabel.h"
#include "VrMainWindow.h"
#include "VrProcess.h"

int main(int argc, char** argv)
{
    VrProcess process(argc, argv);
    VrApp application("consumer", "Corvane");
    application.init(argc, argv);
    auto* window = new VrMainWindow(&application, "Installed", nullptr, nullptr, DecorAll, 0, 0, 240, 60);
    new VrLabel(window, "Built against the installed library", nullptr, LabelNormal, 0, 0, 0, 0, 2, 2, 2, 2);
    application.create();
    window->show(PlacementScreen);
    application.addTimeout(&application, VrApp::IdQuit, 200);
    return application.run();
}
