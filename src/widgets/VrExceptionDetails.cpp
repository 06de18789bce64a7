// VrExceptionDetails: the report's view and its copy to the clipboard.
#include "VrExceptionDetails.h"

#include "TransString.h"
#include "VrApp.h"
#include "VrButton.h"
#include "VrEventRecord.h"
#include "VrException.h"
#include "VrExceptionDialog.h"
#include "VrLabel.h"
#include "VrLabelText.h"
#include "VrPacker.h"
#include "VrProcess.h"

#include <cstdlib>

// Shows an exception's report in a dialog and offers the same text to the clipboard. The copy
// button sends IdCopyReport to this window, where onCmdCopyReport() only claims the clipboard for
// the text type. The bytes are made later, in onClipboardRequest(), once a request for that type
// arrives.
VR_MESSAGE_MAP(VrExceptionDetails) = {
    VR_MAP(MsgCommand, VrExceptionDetails::IdCopyReport, &VrExceptionDetails::onCmdCopyReport),
    VR_MAP(MsgClipboardRequest, 0, &VrExceptionDetails::onClipboardRequest),
};

VR_IMPLEMENT_MAP(VrExceptionDetails, VrHandedDialog)

namespace {

int32_t s(int32_t n)
{
    return int32_t(VrProcess::scaled(uint32_t(n)));
}

constexpr int ReportColumns = 72;

} // namespace

VrExceptionDetails::VrExceptionDetails(VrExceptionDialog* ownerDialog, uint32_t opts, int32_t x, int32_t y, int32_t w,
                                       int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb, int32_t hs,
                                       int32_t vs)
    : VrHandedDialog(ownerDialog, TransString("VrExceptionDetails", "Full error report").toString(),
                     opts | HandedOkButton, x, y, w, h, pl, pr, pt, pb, hs, vs),
      owner(ownerDialog), report(ownerDialog->getException()->report())
{
    const bool rightHanded = VrProcess::userHandedness() == VrProcess::RightHanded;
    // Wrapping applies to the label alone: report itself stays unwrapped, and that is what the
    // clipboard gets.
    new VrLabel(this, literalLabelText(wrapLabelText(report, ReportColumns)), nullptr,
                JustifyLeft | JustifyTop | LayoutFillX | LayoutFillY, 0, 0, 0, 0, 3, 3, 2, 2);
    copy = new VrButton(buttonWell(), TransString("VrExceptionDetails", "&Copy to clipboard").toString(), nullptr,
                        this, IdCopyReport,
                        FrameThickRaised | IconBeforeText | LayoutCenterY | (rightHanded ? uint32_t(LayoutRight) : 0u), 0, 0, 0,
                        0, s(2), s(2), s(2), s(2));
    resize(420, 256);
}

VrExceptionDetails::~VrExceptionDetails() = default;

int32_t VrExceptionDetails::onCmdCopyReport(VrObject*, VrSelector, void*)
{
    // A refused claim is answered with a beep, and the command still counts as handled.
    if (!acquireClipboard(&VrWindow::textType, 1))
        app->beep();
    return 1;
}

// The report with each line feed as a carriage return and a line feed. The selection carries
// its length, so no NUL is added: it would be pasted as a character.
int32_t VrExceptionDetails::onClipboardRequest(VrObject*, VrSelector, void* data)
{
    const auto* event = static_cast<const VrEventRecord*>(data);
    // Returning 0 leaves a request for another type unanswered here.
    if (!event || event->target != VrWindow::textType)
        return 0;
    const int n = report.length();
    // The worst case is a report made of line feeds, where each byte becomes two. "a\nb" has n =
    // 3, so it gets 8 bytes and fills 4 before the closing zero.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size_t(2 * n + 2)));
    if (!bytes)
        return 0;
    uint32_t length = 0;
    for (int i = 0; i < n; i++) {
        if (report.text()[i] == '\n')
            bytes[length++] = '\r';
        bytes[length++] = uint8_t(report.text()[i]);
    }
    // The zero lies just past the counted bytes: length is not raised for it.
    bytes[length] = 0;
    setDNDData(DataClipboard, VrWindow::textType, bytes, length);
    return 1;
}
