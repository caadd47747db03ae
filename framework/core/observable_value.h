// ObservableValue: a value that reports its changes to one callback with the old and new value.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/format.h"

namespace pelorim {

template <class T>
class ObservableValue {
  public:
    using ValueChangedHandler = std::function<void(const T& oldValue, const T& newValue)>;

    ObservableValue() = default;
    explicit ObservableValue(T value) : value_(std::move(value)) {}
    ObservableValue(T value, ValueChangedHandler onValueChanged)
        : value_(std::move(value)), onValueChanged_(std::move(onValueChanged)) {}

    const T& Value() const { return value_; }
    // Stores and reports (old, new) unless the value equals the stored one.
    void SetValue(T value) {
        if (value == value_) return;
        T old = std::exchange(value_, std::move(value));
        if (onValueChanged_) onValueChanged_(old, value_);
    }
    void SetSilently(T value) { value_ = std::move(value); }
    void ForceNotify() {
        if (onValueChanged_) onValueChanged_(value_, value_);
    }
    void SetOnValueChanged(ValueChangedHandler handler) { onValueChanged_ = std::move(handler); }
    std::string ToString() const requires std::is_constructible_v<engine::FormatArg, const T&> {
        return engine::FormatArg(value_).ToString();
    }

  private:
    T value_{};
    ValueChangedHandler onValueChanged_;
};

}  // namespace pelorim
