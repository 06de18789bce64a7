// Data exchange with other clients of the window system: the clipboard and the primary
// selection, each owned by one native window that offers a list of data types.
#pragma once

#include "platform/VrPlatformTypes.h"

#include <functional>
#include <string>
#include <vector>

class VrSelection {
public:
    // Renders the data of one offered type on request; answers false to refuse.
    using Provider = std::function<bool(VrDataType type, std::string& data)>;

    virtual ~VrSelection() = default;

    // Names a data type ("text/plain", "application/x-color"); the same name always gives the
    // same number within the process. Text is exchanged with other clients in UTF-8.
    virtual VrDataType registerType(const char* name) = 0;
    virtual const char* typeName(VrDataType type) const = 0;
    // The type of plain UTF-8 text, known to every client.
    virtual VrDataType textType() const = 0;

    // Makes the window the owner of the selection, offering the given types. The provider is
    // called when a client (this process included) asks for data. False when the window
    // system gave the selection to someone else.
    virtual bool own(VrSelectionKind kind, VrNativeHandle window, const std::vector<VrDataType>& types,
                     Provider provider) = 0;
    // Gives the selection up if the window owns it.
    virtual void release(VrSelectionKind kind, VrNativeHandle window) = 0;
    virtual bool owns(VrSelectionKind kind, VrNativeHandle window) const = 0;

    // Reads the selection's data of one type through the requesting window. Waits at most
    // timeoutMs for the owner's answer; false when there is no owner, the owner refused or
    // did not answer in time.
    virtual bool read(VrSelectionKind kind, VrNativeHandle requestor, VrDataType type, std::string& data,
                      int timeoutMs) = 0;
    // The types the current owner offers (empty without an owner).
    virtual std::vector<VrDataType> offeredTypes(VrSelectionKind kind, VrNativeHandle requestor,
                                                 int timeoutMs) = 0;
};
