// A parameterless callback with an identity, for the lists that remove a callback by equality
// (tick lists, simple timers). The identity rules are those of `Listener`:
//   Action(&FreeFunction)              free function
//   Action(this, &Class::Method)       member function of an object
//   Action(owner, [..] {...})          a lambda or functor: the owner and the callable's type
//   Action([..] {...})                 the same with no owner: equal to every action made from
//                                      that same lambda expression, whatever it captured
// Copies share the callable, so copying allocates nothing. An empty action is null.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace pelorim {

class Action {
  public:
    using Function = void (*)();

    Action() = default;
    Action(std::nullptr_t) {}

    Action(Function fn) : target_(nullptr), kind_(&typeid(Function)) {
        if (!fn) return;
        call_ = std::make_shared<Callable>(fn);
        Store(fn);
    }

    template <class C, class M>
    requires std::is_base_of_v<M, C> Action(C* obj, void (M::*method)())
        : call_(std::make_shared<Callable>([obj, method] { (obj->*method)(); })),
          target_(static_cast<const M*>(obj)),
          kind_(&typeid(method)) {
        Store(method);
    }

    template <class F>
    requires(std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, Action> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>) Action(const void* owner, F&& fn)
        : call_(std::make_shared<Callable>(std::forward<F>(fn))),
          target_(owner),
          kind_(&typeid(std::decay_t<F>)) {}

    template <class F>
    requires(std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, Action> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>) Action(F&& fn)
        : Action(static_cast<const void*>(nullptr), std::forward<F>(fn)) {}

    explicit operator bool() const { return call_ != nullptr; }
    void operator()() const { (*call_)(); }

    bool operator==(const Action& o) const {
        if (!call_ || !o.call_) return !call_ && !o.call_;
        return target_ == o.target_ && *kind_ == *o.kind_ && code_ == o.code_;
    }
    // Equal actions give equal values (std::hash<Action> agrees with ==).
    size_t IdentityHash() const {
        if (!call_) return 0;
        uint64_t words[sizeof(code_) / sizeof(uint64_t)];
        std::memcpy(words, code_.data(), sizeof words);
        size_t h = std::hash<const void*>{}(target_) ^ (kind_->hash_code() * 0x9E3779B97F4A7C15ull);
        for (uint64_t w : words) h = (h ^ std::hash<uint64_t>{}(w)) * 0x100000001B3ull;
        return h;
    }

  private:
    using Callable = std::function<void()>;

    template <class P>
    void Store(const P& pointer) {
        static_assert(sizeof(P) <= sizeof(code_), "function pointer too large to compare");
        std::memcpy(code_.data(), &pointer, sizeof(P));
    }

    std::shared_ptr<const Callable> call_;
    const void* target_ = nullptr;
    const std::type_info* kind_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> code_{};
};

}  // namespace pelorim

template <>
struct std::hash<pelorim::Action> {
    size_t operator()(const pelorim::Action& a) const { return a.IdentityHash(); }
};
