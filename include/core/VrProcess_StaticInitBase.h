// Static initialisers: objects registered during static construction whose
// init runs at process start-up, after the initialisers they depend on, and
// whose deinit runs at teardown in the reverse order.
#pragma once

#include <vector>

class VrStream;

class VrProcess_StaticInitBase
{
public:
    explicit VrProcess_StaticInitBase(const char* name);
    virtual ~VrProcess_StaticInitBase();

    VrProcess_StaticInitBase(const VrProcess_StaticInitBase&) = delete;
    VrProcess_StaticInitBase& operator=(const VrProcess_StaticInitBase&) = delete;

    // Writes any console text into out; answers true to make the process
    // exit after its options have been handled.
    virtual bool init(int argc, char** argv, VrStream& out) = 0;
    virtual void deinit() = 0;

    const char* initName() const { return name; }
    bool isInitialised() const { return initialised; }

    // Resolves the dependency declarations, orders the initialisers and runs
    // each one not yet initialised; answers whether one asked for an exit.
    static bool initialiseAll(int argc, char** argv, VrStream& out);
    // Runs deinit on every initialised one, in the reverse of the run order.
    static void deinitialiseAll();
    // The registered initialisers in run order once initialiseAll ran.
    static std::vector<const VrProcess_StaticInitBase*> runOrder();

private:
    static void resolveDependencies();
    static void orderByDependencies();
    static void moveToEnd(const char* initialiserName);

    const char* name;
    bool initialised = false;
    // Initialisers that depend on this one; not owned.
    std::vector<VrProcess_StaticInitBase*>* dependents = nullptr;
};
