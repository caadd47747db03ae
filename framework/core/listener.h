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
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace pelorim {

template <class Param>
class ListenerList;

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

    // What makes two listeners equal, without the callable: cheap to copy, store and hash.
    struct Identity {
        const void* target;
        const std::type_info* kind;
        std::array<unsigned char, 2 * sizeof(void*)> code;

        bool operator==(const Identity& o) const {
            return target == o.target && *kind == *o.kind && code == o.code;
        }
        // Equal identities give equal values.
        size_t Hash() const {
            uint64_t words[sizeof(code) / sizeof(uint64_t)];
            std::memcpy(words, code.data(), sizeof words);
            size_t h =
                std::hash<const void*>{}(target) ^ (kind->hash_code() * 0x9E3779B97F4A7C15ull);
            for (uint64_t w : words) h = (h ^ std::hash<uint64_t>{}(w)) * 0x100000001B3ull;
            return h;
        }
    };
    Identity identity() const { return Identity{target_, kind_, code_}; }

    bool operator==(const Listener& o) const {
        return target_ == o.target_ && *kind_ == *o.kind_ && code_ == o.code_;
    }

  private:
    using Callable = std::function<void(Arg)>;
    friend class ListenerList<Param>;

    // Lets go of the callable of an entry that a list has marked removed; its identity stays.
    void ReleaseCallable() { call_.reset(); }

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
