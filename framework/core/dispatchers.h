// The framework's dispatcher singletons. Numeric dispatchers carry "any object or null" as a
// std::any (empty: null; a boxed bool is std::any(true)). Data-change dispatchers are keyed by the
// model name, "_" and the field name ("Preferences_coin").
#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "framework/core/base_dispatcher.h"

namespace pelorim {

// Old and new value of a changed field, carried by the typed data-change dispatchers.
template <class V>
struct ValueChange {
    V OldValue{};
    V NewValue{};
    ValueChange() = default;
    ValueChange(V oldValue, V newValue)
        : OldValue(std::move(oldValue)), NewValue(std::move(newValue)) {}
};

// Application-wide events, keyed by `AppMsg` ids.
class AppMsgDispatcher final : public BaseDispatcher<AppMsgDispatcher, uint32_t, std::any> {};
// Requests to feature controllers, keyed by `CtrlMsg` ids.
class CtrlMsgDispatcher final : public BaseDispatcher<CtrlMsgDispatcher, uint32_t, std::any> {};
// Opening and closing views and toasts, keyed by `UICtrlMsg` ids.
class UICtrlMsgDispatcher final : public BaseDispatcher<UICtrlMsgDispatcher, uint32_t, std::any> {};
// Changes announced by models, keyed by `ModelMsg` ids.
class ModelMsgDispatcher final : public BaseDispatcher<ModelMsgDispatcher, uint32_t, std::any> {};
// Board-game events, keyed by `GameMsg` ids.
class GameMsgDispatcher final : public BaseDispatcher<GameMsgDispatcher, uint32_t, std::any> {};
// Signed keys; the module bases hold a reference to it.
class IntMsgDispatcher final : public BaseDispatcher<IntMsgDispatcher, int32_t, std::any> {};
// A persisted field changed; the argument is always null.
class DataChangeDispatcher final
    : public BaseDispatcher<DataChangeDispatcher, std::string, std::any> {};
// Completion of a server-synchronised timer, keyed by its callback data's tag.
class TagMsgDispatcher final : public BaseDispatcher<TagMsgDispatcher, std::string, std::any> {};

// The same change with its old and new value: one singleton per value type. The sender fills
// `SharedChange` and dispatches a pointer to it (null for a collection changed in place); a
// listener reads it during the call only, as the next change of that type overwrites it.
template <class V>
class TypedDataChangeDispatcher final
    : public BaseDispatcher<TypedDataChangeDispatcher<V>, std::string, ValueChange<V>*> {
  public:
    ValueChange<V> SharedChange;
};

// A second typed singleton per value type (the game-data record's version goes through it).
template <class V>
class TypedDataChangeDispatcherAlt final
    : public BaseDispatcher<TypedDataChangeDispatcherAlt<V>, std::string, ValueChange<V>*> {
  public:
    ValueChange<V> SharedChange;
};

}  // namespace pelorim
