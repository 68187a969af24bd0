#pragma once

#include <memory>
#include <type_traits>
#include <utility>

template <typename Signature> class QVSLFunctionRef;

// A reference to a callable object: an object pointer and one call thunk, never a copy of the
// callable and never an allocation. Rule evaluation hands a callback to every nested call, once
// per solution, so callbacks must cost no more than a function pointer call.
//
// The referenced callable must outlive every call through the reference: pass a lambda
// directly as an argument (it lives to the end of the full expression) or keep it in a local
// variable. Never store a reference beyond the call that received it.
template <typename R, typename... Args> class QVSLFunctionRef<R(Args...)>
{
public:
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, QVSLFunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
        QVSLFunctionRef(F&& inFunction)
    noexcept
        : mpObject(const_cast<void*>(static_cast<const void*>(std::addressof(inFunction)))),
          mpCall([](void* inObject, Args... inArguments) -> R {
              return static_cast<R>(
                  (*static_cast<std::remove_reference_t<F>*>(inObject))(std::forward<Args>(inArguments)...));
          })
    {
    }

    R operator()(Args... inArguments) const { return mpCall(mpObject, std::forward<Args>(inArguments)...); }

private:
    void* mpObject;
    R (*mpCall)(void*, Args...);
};
