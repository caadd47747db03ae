// A component that receives every kind of pointer and selection event and calls the callbacks
// of its entries for that kind. Subclasses override the hooks they handle themselves; the others
// keep calling the entries.
#pragma once

#include <functional>
#include <vector>

#include "engine/event_data.h"

namespace engine {

// Funnels every handler interface into one private method, which calls the callbacks of the
// entries whose id matches the event. Since the component implements all the interfaces, its
// object counts as a handler of each kind even with no entries, and delivery up the hierarchy
// stops there. An override that does not call the base hook silences the entries for that kind.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler {
  public:
    struct Entry {
        // Ids need not be unique: entries that share one all run, in list order.
        EventTriggerType eventID = EventTriggerType::PointerClick;
        // Callbacks get the base record, so one for a pointer kind has to cast it to
        // PointerEventData to read positions or clicks. Empty functions are skipped.
        std::vector<std::function<void(BaseEventData&)>> callback;
    };
    std::vector<Entry> triggers;

    void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Run(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Run(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Run(EventTriggerType::Scroll, e); }
    void OnUpdateSelected(BaseEventData& e) override { Run(EventTriggerType::UpdateSelected, e); }
    void OnSelect(BaseEventData& e) override { Run(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Run(EventTriggerType::Deselect, e); }
    void OnSubmit(BaseEventData& e) override { Run(EventTriggerType::Submit, e); }

  private:
    void Run(EventTriggerType id, BaseEventData& e) {
        // Changes made by a callback therefore count from the next event on: an added entry does
        // not run for this one, and a removed entry still does. The record `e` is not copied, so
        // later callbacks see what earlier ones changed in it.
        auto entries = triggers;  // a callback may change the entries
        for (auto& entry : entries)
            if (entry.eventID == id)
                for (auto& cb : entry.callback)
                    if (cb) cb(e);
    }
};

}  // namespace engine
