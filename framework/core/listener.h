// A listener of the keyed dispatchers: a callable taking one argument, with an identity, so that
// the same listener can be removed with a second handle made the same way.
//
// Identity is "same target object and same function":
//   Listener<P>(&FreeFunction)               free function
//   Listener<P>(this, &Class::Method)        member function of an object
//   Listener<P>(owner, [..](const P&) {...}) a lambda or functor: the owner and the callable's type
// Two lambdas written at one place with one owner are the same listener; the same lambda text at
// two places are two listeners. Copies share the callable, so copying allocates nothing.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace pelorim {

// Scalars (ids, numbers, pointers) are passed by value, everything else by const reference.
template <class Param>
using ListenerArg = std::conditional_t<std::is_scalar_v<Param>, Param, const Param&>;

template <class Param>
class Listener {
  public:
    using Arg = ListenerArg<Param>;
    using Function = void (*)(Arg);

    Listener(Function fn)
        : call_(std::make_shared<Callable>(fn)), target_(nullptr), kind_(&typeid(Function)) {
        Store(fn);
    }

    template <class C, class M>
    requires std::is_base_of_v<M, C> Listener(C* obj, void (M::*method)(Arg))
        : call_(std::make_shared<Callable>([obj, method](Arg p) { (obj->*method)(p); })),
          target_(static_cast<const M*>(obj)),
          kind_(&typeid(method)) {
        Store(method);
    }

    template <class C, class M>
    requires std::is_base_of_v<M, C> Listener(const C* obj, void (M::*method)(Arg) const)
        : call_(std::make_shared<Callable>([obj, method](Arg p) { (obj->*method)(p); })),
          target_(static_cast<const M*>(obj)),
          kind_(&typeid(method)) {
        Store(method);
    }

    template <class F>
    requires(std::is_invocable_v<F&, Arg> &&
             !std::is_same_v<std::decay_t<F>, std::function<void(Arg)>>)
        Listener(const void* owner, F&& fn)
        : call_(std::make_shared<Callable>(std::forward<F>(fn))),
          target_(owner),
          kind_(&typeid(std::decay_t<F>)) {}

    void operator()(Arg p) const { (*call_)(p); }

    bool operator==(const Listener& o) const {
        return target_ == o.target_ && *kind_ == *o.kind_ && code_ == o.code_;
    }

  private:
    using Callable = std::function<void(Arg)>;

    template <class P>
    void Store(const P& pointer) {
        static_assert(sizeof(P) <= sizeof(code_), "function pointer too large to compare");
        std::memcpy(code_.data(), &pointer, sizeof(P));
    }

    std::shared_ptr<const Callable> call_;
    const void* target_;
    const std::type_info* kind_;
    std::array<unsigned char, 2 * sizeof(void*)> code_{};
};

}  // namespace pelorim
