// QThreadIntException: thrown at a cancellation point to end the calling
// thread. It unwinds the thread's stack so that destructors run, passes guarded
// blocks untouched and is never reported.
#pragma once

class QThreadIntException final {
};
