#pragma once
/// Functors: member functions bound to an object. Property accessors and event handlers are built from them.
/// All functors take their memory from the engine's functor allocator unless their class brings its own.

#include <cstddef>

namespace Koro
{

class FunctorBase
{
public:
    FunctorBase() = default;
    virtual ~FunctorBase();

    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);
};

template <class R, class A> class Functor : public FunctorBase
{
public:
    virtual R operator()(A argument) = 0;
};

template <class R> class VoidFunctor : public FunctorBase
{
public:
    virtual R operator()() = 0;
};

template <class T, class R, class A> class PointerToMemberFunction : public Functor<R, A>
{
public:
    using Function = R (T::*)(A);

    PointerToMemberFunction(T* object, Function function) : m_object(object), m_function(function) {}
    R operator()(A argument) override { return (m_object->*m_function)(argument); }

    T* getObject() const { return m_object; }
    Function getFunction() const { return m_function; }

protected:
    T* m_object;
    Function m_function;
};

template <class T, class R> class PointerToVoidMemberFunction : public VoidFunctor<R>
{
public:
    using Function = R (T::*)() const;

    PointerToVoidMemberFunction(T* object, Function function) : m_object(object), m_function(function) {}
    R operator()() override { return (m_object->*m_function)(); }

private:
    T* m_object;
    Function m_function;
};

} // namespace Koro
