// VrExceptionDialog: the error's frame and buttons, the answers, quitting, and the details box.
#include "VrExceptionDialog.h"

#include "TransString.h"
#include "VrApp.h"
#include "VrButton.h"
#include "VrException.h"
#include "VrExceptionDetails.h"
#include "VrHandedMsgBox.h"
#include "VrHorizontalFrame.h"
#include "VrImage.h"
#include "VrLabel.h"
#include "VrLabelText.h"
#include "VrPacker.h"
#include "VrPrimaryButton.h"
#include "VrProcess.h"
#include "VrRegistry.h"
#include "VrVerticalFrame.h"

// Puts an exception to the user as a modal question and turns the button pressed into an answer: 0
// for cancel, 1 for retry, 2 for quit. Both constructors share build(), which makes the widgets
// and disables the answers that the exception's flags rule out. execute() then creates, shows and
// runs the dialog, while onCmdEnd() ends the modal run with the id of the command. The details box
// is made on first demand and kept until the dialog is destroyed.
VR_MESSAGE_MAP(VrExceptionDialog) = {
    VR_MAP(MsgCommand, VrHandedInterfaceI::IdHandedCancel, &VrExceptionDialog::onCmdEnd),
    VR_MAP(MsgCommand, VrExceptionDialog::IdRetry, &VrExceptionDialog::onCmdEnd),
    VR_MAP(MsgCommand, VrExceptionDialog::IdQuit, &VrExceptionDialog::onCmdEnd),
    VR_MAP(MsgCommand, VrExceptionDialog::IdFullDetail, &VrExceptionDialog::onCmdFullDetail),
};

VR_IMPLEMENT_MAP(VrExceptionDialog, VrHandedDialog)

namespace {

int32_t s(int32_t n)
{
    return int32_t(VrProcess::scaled(uint32_t(n)));
}

// Joined to the caller's options in both constructors, so the cancel button that build() fetches
// and sets up is asked for whatever the caller passes.
constexpr uint32_t AddedOptions = HandedCancelButton | HandedCancelDefault;
constexpr int MessageColumns = 60;

VrString tr(const char* text)
{
    return TransString("VrExceptionDialog", text).toString();
}

} // namespace

VrExceptionDialog::VrExceptionDialog(VrWindow* ownerWindow, VrException* error, uint32_t opts, int32_t x, int32_t y,
                                     int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb,
                                     int32_t hs, int32_t vs)
    : VrHandedDialog(ownerWindow, VrString(), opts | AddedOptions, x, y, w, h, pl, pr, pt, pb, hs, vs),
      exception(error)
{
    build();
}

VrExceptionDialog::VrExceptionDialog(VrApp* application, VrException* error, uint32_t opts, int32_t x, int32_t y,
                                     int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb,
                                     int32_t hs, int32_t vs)
    : VrHandedDialog(application, VrString(), opts | AddedOptions, x, y, w, h, pl, pr, pt, pb, hs, vs),
      exception(error)
{
    build();
}

VrExceptionDialog::~VrExceptionDialog()
{
    // Runs before the base destructor, so the details box goes while its owner dialog still
    // stands. Deleting a null pointer does nothing, which covers a box that was not opened.
    delete details;
}

bool VrExceptionDialog::fatal() const
{
    return (exception->flags() & ErrFatal) != 0;
}

// Needs exception to be set already, because the heading, the icon, the message and the enabled
// buttons all depend on it.
void VrExceptionDialog::build()
{
    // The name is filled in after translation, so a translated heading can put %1 where its
    // grammar needs it.
    VrString heading = tr(fatal() ? "Fatal Error from %1" : "Error from %1");
    setTitle(heading.arg(app->reg().applicationName()));
    description = tr("This is asking you what to do about the listed error");
    const bool rightHanded = VrProcess::userHandedness() == VrProcess::RightHanded;

    auto* framed = new VrVerticalFrame(this, uint32_t(FrameRidge) | LayoutFillX | LayoutFillY, 0, 0, 0, 0, s(4), s(4), s(4),
                                       s(4), s(4), s(4));
    auto* row = new VrHorizontalFrame(framed, LayoutFillX | LayoutFillY, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    VrImage* icon = fatal() ? VrHandedMsgBox::errorIcon(app) : VrHandedMsgBox::warningIcon(app);
    new VrLabel(row, VrString(), icon, IconBeforeText, 0, 0, 0, 0, s(2), s(2), s(2), s(2));
    messageText = new VrLabel(row, literalLabelText(wrapLabelText(exception->message(), MessageColumns)), nullptr,
                              JustifyLeft | JustifyTop | LayoutFillX | LayoutFillY, 0, 0, 0, 0, 3, 3, 2, 2);
    messageText->setBackColor(getBackColor());
    messageText->setDescription(tr("This describes the error which has occurred"));
    fullDetail = new VrButton(framed, tr("&Full detail"), nullptr, this, IdFullDetail,
                              FrameThickRaised | IconBeforeText | LayoutBottom | (rightHanded ? uint32_t(LayoutRight) : 0u), 0,
                              0, 0, 0, s(2), s(2), s(2), s(2));

    VrPrimaryButton* cancel = cancelButton();
    // Must come before the focus is chosen below, which asks whether this button is enabled.
    if (fatal())
        cancel->disable();
    cancel->setDescription(tr("Press to cancel the operation and return to the program"));
    retry = new VrPrimaryButton(buttonWell(), tr("&Retry"), nullptr, this, IdRetry,
                                PrimaryCommit | FrameThickRaised | IconBeforeText | LayoutBottom, 0, 0, 0, 0,
                                4 * s(2), 4 * s(2), s(2), s(2));
    // Either flag is enough. ErrNoRetry alone still leaves Cancel and Quit, while ErrFatal leaves
    // Quit as the one enabled answer.
    if (exception->flags() & (ErrFatal | ErrNoRetry))
        retry->disable();
    retry->setDescription(tr("Press to attempt to retry the operation"));
    quit = new VrPrimaryButton(buttonWell(), tr("&Quit"), nullptr, this, IdQuit,
                               FrameThickRaised | IconBeforeText | LayoutBottom, 0, 0, 0, 0, 4 * s(2), 4 * s(2),
                               s(2), s(2));
    quit->setDescription(tr("Press to immediately quit the program"));
    // The focus goes to the mildest answer available: Cancel, or Quit when the error is fatal.
    if (cancel->isEnabled())
        cancel->setFocus();
    else
        quit->setFocus();
    resize(360, 240);
}

// Picks the icon by the same fatal() test as build(); the two must stay in step, or the icon
// created here would not be the kind the label was given.
void VrExceptionDialog::create()
{
    (fatal() ? VrHandedMsgBox::errorIcon(app) : VrHandedMsgBox::warningIcon(app))->create();
    VrHandedDialog::create();
    app->errorBeep();
}

int VrExceptionDialog::execute(uint32_t placement)
{
    create();
    show(placement);
    const int code = app->runModal(this);
    // Any code other than the two ids counts as cancel, so a modal run ended in some other way
    // gives 0.
    int answer = code == IdRetry ? 1 : code == IdQuit ? 2 : 0;
    // A fatal error overrides the code: however the dialog was ended, the program goes on to quit.
    if (fatal())
        answer = 2;
    if (answer == 2) {
        // The application is told to exit first and the process after it, both with status 1.
        app->exit(1);
        VrProcess::exit(1);
    }
    return answer;
}

int32_t VrExceptionDialog::onCmdEnd(VrObject*, VrSelector selector, void*)
{
    // The command's id becomes the modal result, which is why execute() can compare its code with
    // IdRetry and IdQuit.
    finish(vrSelectorId(selector));
    return 1;
}

int32_t VrExceptionDialog::onCmdFullDetail(VrObject*, VrSelector, void*)
{
    // Later presses show the same box again. It needs its own create() because it is made after
    // the dialog itself has been created.
    if (!details) {
        details = new VrExceptionDetails(this, DecorAll, 0, 0, 0, 0, s(2), s(2), s(2), s(2), s(4), s(4));
        details->create();
    }
    details->show(PlacementCursor);
    return 1;
}
