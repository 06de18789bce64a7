// CLIPBOARD and PRIMARY on X11: ownership with TARGETS, UTF8_STRING and STRING served to
// other clients, and reading another client's selection with a bounded wait (large data in
// pieces). Requests for MULTIPLE targets at once are refused; clients ask one by one.
#pragma once

#include "platform/VrNativeEvent.h"
#include "platform/VrSelection.h"

#include <X11/Xlib.h>

#include <string>
#include <unordered_map>
#include <vector>

class VrX11Display;

class VrX11Selection : public VrSelection {
public:
    explicit VrX11Selection(VrX11Display& display);

    VrDataType registerType(const char* name) override;
    const char* typeName(VrDataType type) const override;
    VrDataType textType() const override { return text; }

    bool own(VrSelectionKind kind, VrNativeHandle window, const std::vector<VrDataType>& types,
             Provider provider) override;
    void release(VrSelectionKind kind, VrNativeHandle window) override;
    bool owns(VrSelectionKind kind, VrNativeHandle window) const override;
    bool read(VrSelectionKind kind, VrNativeHandle requestor, VrDataType type, std::string& data,
              int timeoutMs) override;
    std::vector<VrDataType> offeredTypes(VrSelectionKind kind, VrNativeHandle requestor, int timeoutMs) override;

    // Called by the event source. A request is answered at once; a clear tells whether the
    // library lost a selection (and fills the event for the window that owned it).
    void serveRequest(const XSelectionRequestEvent& request);
    bool selectionCleared(const XSelectionClearEvent& clear, VrNativeEvent& out);
    // The data type a target atom stands for, registering a name not seen before (0 for an
    // atom that names nothing); and the atom other clients know a type by.
    VrDataType typeForAtom(Atom atom);
    Atom atomForType(VrDataType type);
    // A window going away gives up what it owns.
    void forgetWindow(Window window);

private:
    struct Ownership {
        Window window = None;
        Time since = CurrentTime;
        std::vector<VrDataType> types;
        Provider provider;
    };

    Atom selectionAtom(VrSelectionKind kind) const;
    Ownership* ownershipOf(Atom selection);
    bool offers(const Ownership& owner, VrDataType type) const;
    VrDataType typeOfTarget(Atom target) const;
    Atom atomOf(VrDataType type);
    bool answer(const XSelectionRequestEvent& request, Atom property);
    // Tells the requestor where the data is (None: refused).
    void notifyRequestor(const XSelectionRequestEvent& request, Atom property);
    // Asks the owner to convert into our helper window; false on refusal or time-out.
    bool convert(Atom selection, Atom target, std::string& data, Atom& actualType, int timeoutMs);
    bool waitFor(int type, XEvent& event, int remainingMs, bool (*matches)(const XEvent&, const void*),
                 const void* wanted);
    bool readProperty(Atom property, std::string& data, Atom& actualType);

    VrX11Display& display;
    std::vector<std::string> typeNames{""};
    std::unordered_map<std::string, VrDataType> typesByName;
    std::unordered_map<VrDataType, Atom> typeAtoms;
    VrDataType text = 0;
    Ownership primary;
    Ownership clipboard;
    Ownership dragged;
    Atom dndSelection = None;
};
