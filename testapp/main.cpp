// The entry of the test program: the library starts up, the main window is built, created and
// shown centred, and the event loop runs until the last main window closes.
#include "VrApp.h"
#include "VrProcess.h"
#include "Window.h"

int main(int argc, char** argv)
{
    VrProcess process(argc, argv);
    VrApp application("quadrivu", "Corvane");
    application.init(argc, argv);
    // The program has no options of its own; a word nobody knows is worth a warning, not an end.
    application.reportUnknownOptions(argc, argv);
    // Owned by the window tree: closing it or destroying the application deletes it.
    auto* window = new Window(&application);
    application.create();
    window->show(PlacementScreen);
    return application.run();
}
