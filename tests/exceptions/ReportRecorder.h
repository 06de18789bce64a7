// A report hook for tests: answers from a script and records what it was shown.
#pragma once

#include "VrException.h"

#include <string>
#include <vector>

// Installs itself as the report hook for as long as it lives. The hook is a static function and
// finds its object through active, so recorders must not overlap: destroying one clears active for
// the other as well.
class ReportRecorder {
public:
    // Stop and Retry are handed to the guarded block as they are; Rethrow is acted on inside the
    // hook and not returned.
    enum Answer { Stop = 0, Retry = 1, Rethrow = 2 };

    // Values copied out of the error, which need not live as long as the recorder.
    struct Seen {
        std::string report;
        uint32_t code;
        uint32_t flags;
        int level;
        bool isMemoryError;
    };

    explicit ReportRecorder(std::vector<Answer> script) : script(std::move(script))
    {
        // Set before the hook is installed, because the hook dereferences it without a check.
        active = this;
        previous = VrGuardedBlock::setReportHook(&hook);
    }
    ~ReportRecorder()
    {
        VrGuardedBlock::setReportHook(previous);
        active = nullptr;
    }

    std::vector<Seen> seen;

private:
    static int hook(VrWindow*, VrException& error);

    std::vector<Answer> script;
    VrGuardedBlock::ReportHook previous;
    static inline ReportRecorder* active = nullptr;
};

#include "VrMemoryException.h"

inline int ReportRecorder::hook(VrWindow*, VrException& error)
{
    ReportRecorder& self = *active;
    self.seen.push_back({error.report().text(), error.code(), error.flags(), error.level(),
                         dynamic_cast<VrMemoryException*>(&error) != nullptr});
    // The call just recorded picks its answer: the third call reads script[2]. Past the end of the
    // script the answer is Stop, so a short script cannot retry forever.
    const size_t index = self.seen.size() - 1;
    const Answer answer = index < self.script.size() ? self.script[index] : Stop;
    // Throws on the error being handled, which works only because the guarded block calls the hook
    // from its handler.
    if (answer == Rethrow)
        throw;
    return answer;
}
