// VrSpinner: a 32-bit integer within a range, edited in an integer text field and stepped by two
// arrow buttons that repeat while held, by the Up and Down keys and by the wheel. It is the
// target of its children and reports to its own target with its own identifier.
#pragma once

#include "VrPacker.h"

#include <cstdint>

class VrArrowButton;
class VrTextField;

enum VrSpinnerStyle : uint32_t {
    SpinCyclic = 0x20000,  // stepping past one end comes round at the other
    SpinNoText = 0x40000,  // arrows only
    SpinNoMax = 0x80000,   // the range reaches up to the largest 32-bit integer
    SpinNoMin = 0x100000,  // and down to the smallest
    SpinNormal = 0,
};

class VrSpinner : public VrPacker {
    VR_DECLARE(VrSpinner)

public:
    enum : uint16_t {
        IdSpinIncrement = VrWindow::IdLast,  // the up arrow's
        IdSpinDecrement,                     // the down arrow's
        IdSpinEntry,                         // the text field's
        IdLast,
    };

    // The width the arrows take beside the text.
    static constexpr int32_t ArrowWidth = 14;

    // For the class factory before load.
    VrSpinner();
    VrSpinner(VrWindow* parent, int32_t columns, VrObject* target, uint16_t selector, uint32_t opts, int32_t x,
              int32_t y, int32_t w, int32_t h, int32_t pl, int32_t pr, int32_t pt, int32_t pb);
    ~VrSpinner() override;

    int32_t getDefaultWidth() override;
    int32_t getDefaultHeight() override;
    void layout() override;
    void enable() override;
    void disable() override;

    // Clamps to the range and shows the value; tells the target nothing.
    virtual void setValue(int32_t v);
    int32_t getValue() const { return value; }
    // lo above hi is a programming error.
    void setRange(int32_t lo, int32_t hi);
    void getRange(int32_t& lo, int32_t& hi) const;
    void setIncrement(int32_t step) { incrementStep = step; }
    int32_t getIncrement() const { return incrementStep; }
    // One step up or down: clamped at the ends, or coming round with SpinCyclic.
    void increment();
    void decrement();
    bool isCyclic() const { return (options & SpinCyclic) != 0; }
    void setCyclic(bool cyclic);

    VrTextField* getTextField() const { return textField; }
    VrArrowButton* getUpArrow() const { return upArrow; }
    VrArrowButton* getDownArrow() const { return downArrow; }

    void save(VrStream& stream) const override;
    void load(VrStream& stream) override;
    void checkLoaded(const VrLoadCheck& check) const override;
    void forgetLoadedLinks(const VrLoadCheck& check) override;

    int32_t onCmdIncrement(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdDecrement(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdIncrement(VrObject* sender, VrSelector selector, void* data);
    int32_t onUpdDecrement(VrObject* sender, VrSelector selector, void* data);
    int32_t onChangedEntry(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdEntry(VrObject* sender, VrSelector selector, void* data);
    int32_t onWheelEntry(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyPress(VrObject* sender, VrSelector selector, void* data);
    int32_t onKeyRelease(VrObject* sender, VrSelector selector, void* data);
    int32_t onFocusSelf(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIntValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIntValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetLongValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetLongValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetULongValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetULongValue(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdSetIntRange(VrObject* sender, VrSelector selector, void* data);
    int32_t onCmdGetIntRange(VrObject* sender, VrSelector selector, void* data);

private:
    // The value in 64 bits, so that a step never overflows: clamped, or wrapped round the range.
    void stepBy(int64_t step);
    bool editable() const;
    void tellTarget(uint16_t type);
    // The arrows follow the ends of the range now, not at the next update pass.
    void showArrowLimits();

    VrTextField* textField = nullptr;
    VrArrowButton* upArrow = nullptr;
    VrArrowButton* downArrow = nullptr;
    int32_t minimum = 0;
    int32_t maximum = 100;
    // The step; increment() is the operation that takes it.
    int32_t incrementStep = 1;
    int32_t value = 0;
};
