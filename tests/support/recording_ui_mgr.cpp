/*
 * Carries out view requests at once and in the calling thread: each Internal_ method first logs
 * its request, then calls the view's steps directly. An opened view enters `open_` and a close
 * takes it out, while views with an animation also wait in `opening_` or `closing_` until
 * FinishAnimations runs their after-steps. Immediate and animated closes both end in FinishClose,
 * which takes down the mask and sub UIs before the view itself.
 */
#include "tests/support/recording_ui_mgr.h"

#include <algorithm>

#include "engine/ui/ui_package.h"
#include "engine/ui/ui_widgets.h"

namespace pelorim::test {

using engine::ui::UiComponent;

void RecordingUIMgr::Internal_OpenUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) {
    requests.push_back("Open " + view->UIName());
    // When not started, the request stays in the log but the view gets no root and none of its
    // steps run.
    if (!started) return;
    const UIConfig& config = view->Config();
    auto root = std::dynamic_pointer_cast<UiComponent>(
        engine::ui::UiPackage::CreateObject(config.PackageName, config.AssetName));
    // The cast gives null both when no object was made and when it isn't a component. An empty
    // component named after the asset then stands in, so the steps below still have a root.
    if (!root) {
        root = std::make_shared<UiComponent>();
        root->name = config.AssetName;
    }
    std::string baseName = root->name;
    // For a view named LoadingUI whose root is named Loading, the last argument is
    // "(LoadingUI)Loading".
    view->SetRoot(root, baseName, "(" + view->UIName() + ")" + baseName);
    if (config.RootKind == UIRootKind::Window) {
        auto window = std::make_shared<engine::ui::UiWindow>();
        window->set_contentPane(root);
        view->SetWindow(window);
    }
    if (config.IsModal) {
        auto mask = std::make_shared<engine::ui::UiGraph>();
        mask->name = "UIMask";
        mask->set_color(config.MaskColor);
        root->AddChildAt(mask, 0);
        if (config.IsClickMaskClose) {
            // The mask is handed to the view below, so a shared pointer in its click handler could
            // keep the view alive through its own mask. With the weak one, a click after the view
            // is gone does nothing.
            std::weak_ptr<BaseUI> weak = view;
            mask->onClick.Add(view.get(), [weak](engine::ui::EventContext&) {
                if (auto v = weak.lock()) v->RequestClose();
            });
        }
        view->SetMask(mask);
    }
    // The first view opened gets 1, and each later opening gets a higher number, also when the
    // same view opens again.
    view->SetOpenSerial(++serial_);
    view->SetLayerValue(static_cast<int32_t>(config.Layer));
    // Entered before the steps run, so IsOpen is already true inside them and a close requested
    // there finds the view.
    open_.push_back(view);
    view->BindView();
    view->OpenBefore(arg);
    view->DoOpen(arg);
    if (config.IsOpenAnim && animationsEnabled) opening_.push_back(view);
}

// Only logs the request: the view isn't opened and the argument is dropped.
void RecordingUIMgr::Internal_OpenUISequence(const std::shared_ptr<BaseUI>& view, const std::any&) {
    requests.push_back("Queue " + view->UIName());
}

void RecordingUIMgr::Internal_CloseUI(const std::shared_ptr<BaseUI>& view, bool immediately) {
    requests.push_back("Close " + view->UIName());
    auto it = std::find(open_.begin(), open_.end(), view);
    // A view that was never opened, or whose close animation is still pending, isn't in `open_`.
    // Its request is logged, but DoClose doesn't run a second time.
    if (it == open_.end()) return;
    open_.erase(it);
    view->DoClose();
    if (!immediately && view->Config().IsCloseAnim && animationsEnabled) {
        closing_.push_back(view);
    } else {
        FinishClose(view);
    }
}

void RecordingUIMgr::FinishClose(const std::shared_ptr<BaseUI>& view) {
    view->SetMask(nullptr);
    // Sub UIs are closed while the view still has its list of them, so this comes before Destroy.
    CloseAllSubUI(view);
    view->Destroy();
}

void RecordingUIMgr::FinishAnimations() {
    // The list is moved out before the walk, so a view opened from within OpenAfter joins the next
    // call's batch and doesn't change the vector being looped over.
    auto opening = std::move(opening_);
    opening_.clear();
    for (auto& v : opening) v->OpenAfter();
    // Taken only after the opening loop, so a view whose OpenAfter starts an animated close is
    // finished in this same call.
    auto closing = std::move(closing_);
    closing_.clear();
    for (auto& v : closing) {
        v->CloseAfter();
        FinishClose(v);
    }
}

// Turns false as soon as a close is requested, even while the close animation is still pending.
bool RecordingUIMgr::IsOpen(const BaseUI* view) const {
    return std::any_of(open_.begin(), open_.end(), [view](auto& v) { return v.get() == view; });
}

void RecordingUIMgr::Internal_HideUI(const std::shared_ptr<BaseUI>& view) {
    requests.push_back("Hide " + view->UIName());
    view->HideStep();
}

void RecordingUIMgr::Internal_DisplayUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) {
    requests.push_back("Display " + view->UIName());
    view->DisplayStep(arg);
}

std::shared_ptr<SubUIRecord> RecordingUIMgr::OpenSubUI(const std::shared_ptr<BaseUI>& view,
                                                       const std::string& subUIName,
                                                       const std::string& packageName,
                                                       const std::string& assetName) {
    auto record = std::make_shared<SubUIRecord>(subUIName, packageName, assetName);
    // The package isn't consulted: the sub UI is an empty component, and the asset name serves
    // only as a label.
    record->component = std::make_shared<UiComponent>();
    record->obj = record->component;
    record->componentName = assetName;
    record->objectName = "(" + subUIName + ")" + assetName;
    if (view->RootComponent()) view->RootComponent()->AddChild(record->component);
    view->SubUIs().push_back(record);
    return record;
}

void RecordingUIMgr::CloseSubUI(const std::shared_ptr<BaseUI>& view,
                                const std::shared_ptr<SubUIRecord>& record) {
    auto& list = view->SubUIs();
    auto it = std::find(list.begin(), list.end(), record);
    if (it == list.end()) return;
    if (record->component) record->component->Dispose();
    list.erase(it);
}

void RecordingUIMgr::CloseAllSubUI(const std::shared_ptr<BaseUI>& view) {
    // Walks a copy, because CloseSubUI erases from the view's own list and would invalidate the
    // loop's iterators.
    auto list = view->SubUIs();
    for (auto& r : list) CloseSubUI(view, r);
}

}  // namespace pelorim::test
