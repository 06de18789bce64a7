// Runs a test body in a thread of its own, so it starts with an empty
// thread cache and gives it back at its end.
#pragma once

#include <thread>

template <typename Body>
void inFreshThread(Body&& body)
{
    std::thread thread(std::forward<Body>(body));
    thread.join();
}
