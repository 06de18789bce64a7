// VrDataTarget: ties a program variable to the widgets that name it as their target. It pushes
// the variable into them on MsgUpdate and pulls their value back on MsgCommand and MsgChanged,
// then tells a target of its own and calls its callbacks. Identifiers 10002 + v stand for an
// option value v, so a group of radio buttons can show and set which one is chosen.
#pragma once

#include "VrObject.h"
#include "qptrvector.h"

#include <cstdint>
#include <functional>

class VrString;

class VrDataTarget : public VrObject {
    VR_DECLARE(VrDataTarget)

public:
    enum : uint16_t {
        IdValue = 1,        // the widget edits the value itself
        IdOption = 10002,   // IdOption + v: the option value v, from -10000 to 10000
        IdOptionLast = 20002,
    };

    enum DataType : uint32_t {
        DataVoid = 0,
        DataChar,
        DataUChar,
        DataShort,
        DataUShort,
        DataInt,
        DataUInt,
        DataLong,
        DataULong,
        DataFloat,
        DataDouble,
        DataString,
    };

    // A parameterless call made after each change of the variable.
    class BoundFunctorV {
    public:
        explicit BoundFunctorV(std::function<void()> call) : function(std::move(call)) {}
        void operator()() const { function(); }

    private:
        std::function<void()> function;
    };

    // The variable must outlive the data target, and the data target the widgets naming it.
    VrDataTarget();
    VrDataTarget(signed char& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(unsigned char& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(int16_t& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(uint16_t& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(int32_t& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(uint32_t& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(int64_t& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(uint64_t& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(float& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(double& variable, VrObject* target = nullptr, uint16_t selector = 0);
    VrDataTarget(VrString& variable, VrObject* target = nullptr, uint16_t selector = 0);
    ~VrDataTarget() override;

    VrObject* getTarget() const { return target; }
    void setTarget(VrObject* t) { target = t; }
    uint16_t getSelector() const { return message; }
    void setSelector(uint16_t selector) { message = selector; }
    DataType getType() const { return type; }
    void* getData() const { return data; }
    // Binds another variable (or none, with DataVoid and null).
    void connect(DataType newType, void* variable);

    // Owned from then on; called in the order added.
    void addCallback(std::function<void()> call);
    int callbackCount() const { return callbacks.count(); }

    int32_t onCmdValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdOption(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdOption(VrObject* sender, VrSelector selector, void* data);

private:
    // The variable as a 32-bit integer for the option comparison; false when it has none.
    bool optionValue(int32_t& out) const;
    void storeOption(int32_t v);
    // Forwards the change to the target and calls the callbacks.
    void notify(uint16_t type);

    VrObject* target = nullptr;
    void* data = nullptr;
    uint16_t message = 0;
    DataType type = DataVoid;
    QPtrVector<BoundFunctorV> callbacks;
};
