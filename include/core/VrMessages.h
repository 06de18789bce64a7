// Selectors and the message types shared by the whole system.
// A selector carries the message type in its high half and the receiver's identifier in its low half.
#pragma once

#include <cstdint>

using VrSelector = uint32_t;

constexpr VrSelector vrSelector(uint16_t type, uint16_t identifier)
{
    return (VrSelector(type) << 16) | identifier;
}

constexpr uint16_t vrSelectorType(VrSelector selector)
{
    return uint16_t(selector >> 16);
}

constexpr uint16_t vrSelectorId(VrSelector selector)
{
    return uint16_t(selector & 0xFFFFu);
}

// The numbers are fixed: native event translation and every message map rely on them.
// 14, 25, 26 and 28 are not used.
enum VrMessageType : uint16_t {
    MsgKeyPress = 1,
    MsgKeyRelease = 2,
    MsgLeftButtonPress = 3,
    MsgLeftButtonRelease = 4,
    MsgMiddleButtonPress = 5,
    MsgMiddleButtonRelease = 6,
    MsgRightButtonPress = 7,
    MsgRightButtonRelease = 8,
    MsgMotion = 9,
    MsgEnter = 10,
    MsgLeave = 11,
    MsgFocusIn = 12,
    MsgFocusOut = 13,
    MsgUngrabbed = 15,
    MsgPaint = 16,
    MsgCreate = 17,
    MsgDestroy = 18,
    MsgUnmap = 19,
    MsgMap = 20,
    MsgConfigure = 21,
    MsgSelectionLost = 22,
    MsgSelectionGained = 23,
    MsgSelectionRequest = 24,
    MsgClose = 27,
    MsgMinimize = 29,
    MsgRestore = 30,
    MsgMaximize = 31,
    MsgUpdate = 32,
    MsgCommand = 33,
    MsgApply = 34,
    MsgReset = 35,
    MsgClicked = 36,
    MsgDoubleClicked = 37,
    MsgTripleClicked = 38,
    MsgMouseWheel = 39,
    MsgChanged = 40,
    MsgVerify = 41,
    MsgDeselected = 42,
    MsgSelected = 43,
    MsgInserted = 44,
    MsgReplaced = 45,
    MsgDeleted = 46,
    MsgOpened = 47,
    MsgClosed = 48,
    MsgExpanded = 49,
    MsgCollapsed = 50,
    MsgBeginDrag = 51,
    MsgEndDrag = 52,
    MsgDragged = 53,
    MsgLassoed = 54,
    MsgTimeout = 55,
    MsgSignal = 56,
    MsgClipboardLost = 57,
    MsgClipboardGained = 58,
    MsgClipboardRequest = 59,
    MsgChore = 60,
    MsgFocusSelf = 61,
    MsgFocusRight = 62,
    MsgFocusLeft = 63,
    MsgFocusDown = 64,
    MsgFocusUp = 65,
    MsgFocusNext = 66,
    MsgFocusPrev = 67,
    MsgDndEnter = 68,
    MsgDndLeave = 69,
    MsgDndDrop = 70,
    MsgDndMotion = 71,
    MsgDndRequest = 72,
    MsgIoRead = 73,
    MsgIoWrite = 74,
    MsgIoException = 75,
    MsgPicked = 76,
    MsgQueryTip = 77,
    MsgQueryHelp = 78,
};
