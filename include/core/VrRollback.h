// Rollback objects: each undoes one step of a multi-step operation unless it is
// dismissed once the whole operation has succeeded.
#pragma once

#include <cstdlib>
#include <tuple>
#include <type_traits>

class QMutex;

class VrRollbackBase {
public:
    using UndoAction = void (*)(VrRollbackBase& rollback);

    // A heap copy that takes over the duty; this one is dismissed.
    virtual VrRollbackBase* clone() = 0;
    // Undoes unless dismissed, under the destructor protocol; the mutex, when
    // one was given, is held around the undo action.
    virtual ~VrRollbackBase() noexcept(false);
    VrRollbackBase& operator=(const VrRollbackBase&) = delete;

    void dismiss() { dismissed = true; }
    bool isDismissed() const { return dismissed; }

protected:
    VrRollbackBase(UndoAction undo, QMutex* mutex) : undo(undo), mutex(mutex) {}
    VrRollbackBase(const VrRollbackBase&) = default;
    // Runs the undo action once. Subclasses call it from their own destructor,
    // while the state the action needs is still alive.
    void finish();

private:
    bool dismissed = false;
    UndoAction undo;
    QMutex* mutex;
};

// Supplies clone for a rollback class that is copyable by its friends only.
template <typename Derived>
class VrRollbackOf : public VrRollbackBase {
public:
    VrRollbackBase* clone() override
    {
        VrRollbackBase* copy = new Derived(static_cast<const Derived&>(*this));
        dismiss();
        return copy;
    }

protected:
    using VrRollbackBase::VrRollbackBase;
    static Derived& self(VrRollbackBase& rollback) { return static_cast<Derived&>(rollback); }
};

template <typename Function>
struct VrRollbackTraits;
template <typename R, typename... A>
struct VrRollbackTraits<R (*)(A...)> {
    using Arguments = std::tuple<std::decay_t<A>...>;
};
template <typename R, typename... A>
struct VrRollbackTraits<R (*)(A...) noexcept> {
    using Arguments = std::tuple<std::decay_t<A>...>;
};
template <typename R, typename C>
struct VrRollbackTraits<R (C::*)()> {
    using Object = C;
};
template <typename R, typename C>
struct VrRollbackTraits<R (C::*)() noexcept> {
    using Object = C;
};

// Runs T's destructor on an object built in place (placement new). Not for
// `this` inside a constructor: the language then destroys the finished members
// a second time; guard such steps with VrRBObjI0 and an idempotent release.
template <typename T>
class VrRBConstructI final : public VrRollbackOf<VrRBConstructI<T>> {
public:
    explicit VrRBConstructI(T* object, QMutex* mutex = nullptr)
        : VrRollbackOf<VrRBConstructI>(&undoIt, mutex), object(object)
    {
    }
    ~VrRBConstructI() noexcept(false) override { this->finish(); }

private:
    friend class VrRollbackOf<VrRBConstructI>;
    VrRBConstructI(const VrRBConstructI&) = default;
    static void undoIt(VrRollbackBase& rollback) { VrRBConstructI::self(rollback).object->~T(); }

    T* object;
};

// Deletes the object a pointer holds and sets the pointer to null.
template <typename T>
class VrRBNewI final : public VrRollbackOf<VrRBNewI<T>> {
public:
    explicit VrRBNewI(T** pointer, QMutex* mutex = nullptr)
        : VrRollbackOf<VrRBNewI>(&undoIt, mutex), pointer(pointer)
    {
    }
    ~VrRBNewI() noexcept(false) override { this->finish(); }

private:
    friend class VrRollbackOf<VrRBNewI>;
    VrRBNewI(const VrRBNewI&) = default;
    static void undoIt(VrRollbackBase& rollback)
    {
        T** pointer = VrRBNewI::self(rollback).pointer;
        T* object = *pointer;
        *pointer = nullptr;
        delete object;
    }

    T** pointer;
};

// Frees a block from the allocator a pointer holds and sets the pointer to null.
template <typename T>
class VrRBAllocI final : public VrRollbackOf<VrRBAllocI<T>> {
public:
    explicit VrRBAllocI(T** pointer, QMutex* mutex = nullptr)
        : VrRollbackOf<VrRBAllocI>(&undoIt, mutex), pointer(pointer)
    {
    }
    ~VrRBAllocI() noexcept(false) override { this->finish(); }

private:
    friend class VrRollbackOf<VrRBAllocI>;
    VrRBAllocI(const VrRBAllocI&) = default;
    static void undoIt(VrRollbackBase& rollback)
    {
        T** pointer = VrRBAllocI::self(rollback).pointer;
        std::free(const_cast<std::remove_cv_t<T>*>(*pointer));
        *pointer = nullptr;
    }

    T** pointer;
};

// Calls a member function without arguments on an object:
// VrRBObjI0<&Widget::release> undo(widget);
template <auto Method>
class VrRBObjI0 final : public VrRollbackOf<VrRBObjI0<Method>> {
public:
    using Object = typename VrRollbackTraits<decltype(Method)>::Object;

    explicit VrRBObjI0(Object* object, QMutex* mutex = nullptr)
        : VrRollbackOf<VrRBObjI0>(&undoIt, mutex), object(object)
    {
    }
    ~VrRBObjI0() noexcept(false) override { this->finish(); }

private:
    friend class VrRollbackOf<VrRBObjI0>;
    VrRBObjI0(const VrRBObjI0&) = default;
    static void undoIt(VrRollbackBase& rollback) { (VrRBObjI0::self(rollback).object->*Method)(); }

    Object* object;
};

// Calls a function with one argument kept by value: VrRBFuncI1<&::close> undo(fd);
template <auto Function>
class VrRBFuncI1 final : public VrRollbackOf<VrRBFuncI1<Function>> {
public:
    using Argument = std::tuple_element_t<0, typename VrRollbackTraits<decltype(Function)>::Arguments>;

    explicit VrRBFuncI1(Argument argument, QMutex* mutex = nullptr)
        : VrRollbackOf<VrRBFuncI1>(&undoIt, mutex), argument(argument)
    {
    }
    ~VrRBFuncI1() noexcept(false) override { this->finish(); }

private:
    friend class VrRollbackOf<VrRBFuncI1>;
    VrRBFuncI1(const VrRBFuncI1&) = default;
    static void undoIt(VrRollbackBase& rollback) { Function(VrRBFuncI1::self(rollback).argument); }

    Argument argument;
};

// Calls a function with two arguments kept by value.
template <auto Function>
class VrRBFuncI2 final : public VrRollbackOf<VrRBFuncI2<Function>> {
public:
    using Arguments = typename VrRollbackTraits<decltype(Function)>::Arguments;
    using First = std::tuple_element_t<0, Arguments>;
    using Second = std::tuple_element_t<1, Arguments>;

    VrRBFuncI2(First first, Second second, QMutex* mutex = nullptr)
        : VrRollbackOf<VrRBFuncI2>(&undoIt, mutex), first(first), second(second)
    {
    }
    ~VrRBFuncI2() noexcept(false) override { this->finish(); }

private:
    friend class VrRollbackOf<VrRBFuncI2>;
    VrRBFuncI2(const VrRBFuncI2&) = default;
    static void undoIt(VrRollbackBase& rollback)
    {
        VrRBFuncI2& self = VrRBFuncI2::self(rollback);
        Function(self.first, self.second);
    }

    First first;
    Second second;
};
