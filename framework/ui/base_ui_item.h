// Parts of a view bound to one toolkit component: list items and panels (`BaseUIItem`, with an
// index and a typed data record) and sub-views (`BaseSubView`, data of any type). An item is made
// with `Make`, which checks the component's type before anything is built (a wrong type throws
// std::bad_cast) and then runs Init, whose base adds the listeners. `SetData` stores the data and
// refreshes; `Dispose` removes the listeners. Listeners live from construction to Dispose.
#pragma once

#include <any>
#include <memory>
#include <typeinfo>

#include "engine/ui/ui_object.h"

namespace pelorim {

class BaseUI;

namespace detail {

// What both kinds share: the parent view, the component and the same component as TCom.
template <class TCom>
class UIPart {
  public:
    UIPart(const UIPart&) = delete;
    UIPart& operator=(const UIPart&) = delete;
    virtual ~UIPart() = default;

    BaseUI* ParentUI() const { return parent_; }
    engine::ui::UiComponent* Component() const { return component_.get(); }
    TCom* View() const { return view_; }

    virtual void Init() { AddListener(); }
    virtual void Dispose() { RemoveListener(); }
    virtual void SetData(const std::any& data) = 0;
    virtual void Refresh() {}

  protected:
    UIPart() = default;
    virtual void AddListener() {}
    virtual void RemoveListener() {}

    // Made parts are bound before their Init; a component that is not a TCom is refused.
    template <class T, class... Args>
    static std::unique_ptr<T> MakePart(BaseUI* parent,
                                       const std::shared_ptr<engine::ui::UiObject>& com,
                                       Args&&... args) {
        TCom* typed = nullptr;
        std::shared_ptr<engine::ui::UiComponent> component;
        if (com) {
            typed = dynamic_cast<TCom*>(com.get());
            if (!typed) throw std::bad_cast();
            component = std::dynamic_pointer_cast<engine::ui::UiComponent>(com);
        }
        auto part = std::make_unique<T>(std::forward<Args>(args)...);
        part->parent_ = parent;
        part->component_ = std::move(component);
        part->view_ = typed;
        part->Init();
        return part;
    }

  private:
    BaseUI* parent_ = nullptr;
    std::shared_ptr<engine::ui::UiComponent> component_;
    TCom* view_ = nullptr;
};

}  // namespace detail

// TData is held by shared handle; a data record is given as std::any holding a
// std::shared_ptr<TData>, or empty for none.
template <class TCom, class TData>
class BaseUIItem : public detail::UIPart<TCom> {
  public:
    template <class T, class... Args>
    static std::unique_ptr<T> Make(BaseUI* parent, const std::shared_ptr<engine::ui::UiObject>& com,
                                   Args&&... args) {
        return detail::UIPart<TCom>::template MakePart<T>(parent, com, std::forward<Args>(args)...);
    }
    template <class T, class... Args>
    static std::unique_ptr<T> Make(const std::shared_ptr<engine::ui::UiObject>& com,
                                   Args&&... args) {
        return Make<T>(nullptr, com, std::forward<Args>(args)...);
    }
    template <class T>
    static std::unique_ptr<T> Make() {
        const std::shared_ptr<engine::ui::UiObject> none;
        return detail::UIPart<TCom>::template MakePart<T>(nullptr, none);
    }

    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    const std::shared_ptr<TData>& Data() const { return data_; }

    // Throws std::bad_any_cast for data of another type, before storing anything.
    void SetData(const std::any& data) override {
        if (!data.has_value()) {
            data_.reset();
        } else {
            if (data.type() != typeid(std::shared_ptr<TData>)) throw std::bad_any_cast();
            data_ = std::any_cast<const std::shared_ptr<TData>&>(data);
        }
        this->Refresh();
    }

  private:
    int index_ = -1;
    std::shared_ptr<TData> data_;
};

template <class TCom>
class BaseSubView : public detail::UIPart<TCom> {
  public:
    template <class T, class... Args>
    static std::unique_ptr<T> Make(BaseUI* parent, const std::shared_ptr<engine::ui::UiObject>& com,
                                   Args&&... args) {
        return detail::UIPart<TCom>::template MakePart<T>(parent, com, std::forward<Args>(args)...);
    }

    const std::any& Data() const { return data_; }
    void SetData(const std::any& data) override {
        data_ = data;
        this->Refresh();
    }

  private:
    std::any data_;
};

}  // namespace pelorim
