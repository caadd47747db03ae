// BaseItemView<T>: the base of list-item views (one row or cell of a list in a UI package). It
// binds the item's generated component class T and carries the row's record. Subclasses take
// their children in BindComponent, hook their buttons in AddListeners, redraw in Refresh, and
// call RemoveListeners themselves when their list lets the item go.
#pragma once

#include <any>

#include "engine/ui/ui_object.h"
#include "framework/core/dispatchers.h"

namespace pelorim {

template <class T>
class BaseItemView {
  public:
    // Casts the component to T (null when it is not one), fetches the dispatchers, then binds
    // and initialises.
    explicit BaseItemView(engine::ui::UiObject* component)
        : component(dynamic_cast<T*>(component)),
          uiCtrlMsgDispatcher_(UICtrlMsgDispatcher::Instance()),
          ctrlMsgDispatcher_(CtrlMsgDispatcher::Instance()) {}
    BaseItemView(const BaseItemView&) = delete;
    BaseItemView& operator=(const BaseItemView&) = delete;
    virtual ~BaseItemView() = default;

    // Virtual calls cannot reach a subclass from the base constructor, so the subclass's
    // constructor ends with Construct() (BindComponent, then Init).
    void Construct() {
        BindComponent();
        Init();
    }

    virtual void AddListeners() {}
    virtual void RemoveListeners() {}
    virtual void BindComponent() {}
    virtual void Init() { AddListeners(); }
    // Stores the record, then Refresh (also for the same record again).
    virtual void SetData(std::any record) {
        data = std::move(record);
        Refresh();
    }
    virtual void Refresh() {}

    T* component;
    std::any data;

  protected:
    UICtrlMsgDispatcher* uiCtrlMsgDispatcher_;
    CtrlMsgDispatcher* ctrlMsgDispatcher_;
};

}  // namespace pelorim
