// The top-level window tests' fixture: the X utilities and a real window manager when a test
// asks for one; never a mock.
#include "ToplevelFixture.h"

#include <array>
#include <cstdio>
#include <cstdlib>

void ToplevelTest::TearDown()
{
    // The application goes first, while the window manager and the base fixture still exist.
    app.reset();
    stopWindowManager();
    VrGuiTest::TearDown();
}

std::string ToplevelTest::commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    // Bytes are appended by count, so zero bytes in the output are kept.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    pclose(pipe);
    return output;
}

int ToplevelTest::field(const std::string& output, const std::string& label)
{
    size_t at = output.find(label);
    if (at == std::string::npos)
        return -99999;
    // atoi skips blanks and stops at the first character after the digits: " 640\n" gives 640. A
    // label without a number after it gives 0, not -99999.
    return std::atoi(output.c_str() + at + label.size());
}

bool ToplevelTest::startWindowManager()
{
    return windowManager.start(peer.display());
}

void ToplevelTest::stopWindowManager()
{
    windowManager.stop();
}
