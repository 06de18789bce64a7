// VrDialogWiring: the report and message-box hooks of core, installed by a static initialiser
// so that core never sees the widgets.
#include "VrDialogWiring.h"

#include "QThread.h"
#include "VrApp.h"
#include "VrException.h"
#include "VrExceptionDialog.h"
#include "VrGuardedBlock.h"
#include "VrMessageBox.h"
#include "VrOutput.h"
#include "VrProcess.h"
#include "VrProcess_StaticDepend.h"
#include "VrProcess_StaticInitBase.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Puts dialogs behind two hooks, so that errors and notices reach the user as boxes. A static
// object installs askAboutError and showNotice in init and puts the former hooks back in deinit.
// Both ask canAsk first: in an automated run, without an open display or off the primary thread,
// errors are printed and answered with 0, and notices show no box.
int32_t s(int32_t n)
{
    return int32_t(VrProcess::scaled(uint32_t(n)));
}

bool automatedRun()
{
    const char* value = std::getenv(VrDialogWiring::NonInteractiveVariable);
    // Unset, empty and exactly 0 mean no; other values, even the word false, mean an automated
    // run.
    return value && *value && std::strcmp(value, "0") != 0;
}

int askAboutError(VrWindow* owner, VrException& error)
{
    if (!VrDialogWiring::canAsk()) {
        printMessage("%s\n", error.report().text());
        return 0;
    }
    // canAsk has just found an application instance, so the branch without an owner has one to
    // pass on.
    VrApp* application = owner ? owner->getApp() : VrApp::instance();
    std::unique_ptr<VrExceptionDialog> dialog(
        owner ? new VrExceptionDialog(owner, &error, DecorAll, 0, 0, 0, 0, s(2), s(2), s(2), s(2), s(4), s(4))
              : new VrExceptionDialog(application, &error, DecorAll, 0, 0, 0, 0, s(2), s(2), s(2), s(2), s(4), s(4)));
    return dialog->execute(PlacementCursor);
}

// The text is on standard error already; the box, with no owner and no caption, is only shown
// where someone can answer it.
void showNotice(VrMessageBoxKind kind, const char* text)
{
    if (!VrDialogWiring::canAsk())
        return;
    // The text goes in as an argument, so percent signs in it are not read as a format.
    if (kind == VrMessageBoxKind::Warning)
        showWarning(nullptr, BoxButtonsOk, "", "%s", text);
    else
        showInformation(nullptr, BoxButtonsOk, "", "%s", text);
}

class VrDialogWiringInit : public VrProcess_StaticInitBase {
public:
    VrDialogWiringInit() : VrProcess_StaticInitBase("VrDialogWiring") {}

    bool init(int, char**, VrStream&) override
    {
        formerReport = VrGuardedBlock::setReportHook(&askAboutError);
        formerBox = setMessageBoxHook(&showNotice);
        return false;
    }

    void deinit() override
    {
        VrGuardedBlock::setReportHook(formerReport);
        setMessageBoxHook(formerBox);
    }

private:
    VrGuardedBlock::ReportHook formerReport = nullptr;
    VrMessageBoxHook formerBox = nullptr;
};

VrDialogWiringInit wiringInit;
// Statics in one file are constructed in order of declaration, so wiringInit is complete when its
// address is passed here.
VrProcess_StaticDepend wiringDependsOnPrimaryThread(&wiringInit, "VrPrimaryThread", __FILE__, __LINE__);

} // namespace

bool VrDialogWiring::canAsk()
{
    VrApp* application = VrApp::instance();
    return application && application->isDisplayOpen() && QThread::current() == QThread::primaryThread() &&
        !automatedRun();
}
