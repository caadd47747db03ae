// The view base: one screen bound to one component of a UI package. Its view controller makes it
// (`BaseUI::Make`), the UI manager opens, hides, shows and closes it by calling its steps in a
// fixed order, and the subclass acts in the hooks. A view is made for one opening: after
// `Destroy` it holds no toolkit objects and no references.
//
// Steps, run by the UI manager:
//   BindView     OnBindView
//   OpenBefore   OnOpenBefore(arg)
//   DoOpen       OnOpen(arg), AddListener, AddNetListener, IsOpen = true
//   OpenAfter    OnOpenAfter                (only at the end of an open animation)
//   DoClose      RemoveListener, RemoveNetListener, OnClose, IsClose = true
//   CloseAfter   OnCloseAfter               (only at the end of a close animation)
//   Destroy      the loader released and dropped, OnUIDestroy, ReleaseRefs, flags cleared,
//                toolkit objects dropped, IsClose = true
//   Hide         IsDisplay = false, the root refuses touches, OnHide
//   Display      IsDisplay = true, the root takes touches again, OnDisplay(arg)
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_widgets.h"
#include "framework/ui/module_refs.h"
#include "framework/ui/ui_config.h"

namespace pelorim {

class BaseUICtrl;
class DynamicAssetLoader;
class IUIMgr;

class BaseUI : public std::enable_shared_from_this<BaseUI> {
  public:
    BaseUI(const BaseUI&) = delete;
    BaseUI& operator=(const BaseUI&) = delete;
    virtual ~BaseUI();

    // Makes a view for its controller and runs its construction: without a controller the view
    // stays unconfigured; with one, FetchRefs, OnConstruct, fresh flags and UIConfig, OnConfig,
    // OnInit.
    template <class T, class... Args>
    static std::shared_ptr<T> Make(BaseUICtrl* ctrl, Args&&... args) {
        auto view = std::make_shared<T>(std::forward<Args>(args)...);
        view->Construct(ctrl);
        return view;
    }

    const std::string& UIName() const { return uiName_; }
    const UIConfig& Config() const { return config_; }
    uint32_t OpenMsgId() const { return config_.OpenMsgId; }
    uint32_t CloseMsgId() const { return config_.CloseMsgId; }
    BaseUICtrl* Ctrl() const { return ctrl_; }
    bool IsOpen() const { return isOpen_; }
    bool IsDisplay() const { return isDisplay_; }
    bool IsClose() const { return isClose_; }

    // Requests to the UI manager.
    void Open(const std::any& arg = {});
    void OpenSequence(const std::any& arg = {});
    // Asks for the close (not at once) unless the view is closed already.
    void Close();
    void Hide();
    void Display(const std::any& arg = {});
    // Closes through the owning controller; close buttons and the modal mask use it.
    void RequestClose();
    // An empty package means the view's own.
    std::shared_ptr<SubUIRecord> OpenSubUI(const std::string& subUIName,
                                           const std::string& packageName,
                                           const std::string& assetName);
    void CloseSubUI(const std::shared_ptr<SubUIRecord>& record);
    void CloseAllSubUI();

    // The view's asset loader, made on first request.
    DynamicAssetLoader* DynamicLoader();
    bool HasDynamicLoader() const { return loader_ != nullptr; }

    // Adds the callback as a click listener of every button in the component's tree (the view's
    // root by default), depth first through nested components that are not buttons. It is
    // removed first, so a second call never adds it twice.
    template <class F>
    void AddButtonClick(F&& callback, engine::ui::UiComponent* com = nullptr) {
        ForEachButton(com ? com : RootComponent(), [&](engine::ui::UiButton* button) {
            button->onClick.Remove(this, callback);
            button->onClick.Add(this, callback);
        });
    }

    // Steps run by the UI manager.
    void BindView() { OnBindView(); }
    void OpenBefore(const std::any& arg) { OnOpenBefore(arg); }
    void DoOpen(const std::any& arg);
    void OpenAfter() { OnOpenAfter(); }
    void DoClose();
    void CloseAfter() { OnCloseAfter(); }
    void Destroy();
    void HideStep();
    void DisplayStep(const std::any& arg);
    // Per-frame hook while open, for views whose UIConfig asks for it.
    virtual void OnRefresh() {}

    // What the UI manager fills in when it creates the view.
    const std::string& ComponentName() const { return componentName_; }
    const std::string& ObjectName() const { return objectName_; }
    uint32_t OpenSerial() const { return openSerial_; }
    int32_t LayerValue() const { return layerValue_; }
    engine::ui::UiObject* RootObject() const { return rootObject_.get(); }
    engine::ui::UiComponent* RootComponent() const { return rootComponent_.get(); }
    engine::ui::UiWindow* RootWindow() const { return window_.get(); }
    engine::ui::UiGraph* Mask() const { return mask_.get(); }
    void SetRoot(std::shared_ptr<engine::ui::UiComponent> root, std::string componentName,
                 std::string objectName);
    void SetWindow(std::shared_ptr<engine::ui::UiWindow> window) { window_ = std::move(window); }
    void SetMask(std::shared_ptr<engine::ui::UiGraph> mask) { mask_ = std::move(mask); }
    void SetOpenSerial(uint32_t serial) { openSerial_ = serial; }
    void SetLayerValue(int32_t layer) { layerValue_ = layer; }
    std::vector<std::shared_ptr<SubUIRecord>>& SubUIs() { return subUIs_; }

  protected:
    explicit BaseUI(std::string uiName);

    virtual void FetchRefs();
    virtual void ReleaseRefs();
    virtual void OnConfig(UIConfig& config) = 0;
    virtual void OnConstruct() {}
    virtual void OnInit() {}
    virtual void OnBindView() {}
    virtual void OnOpenBefore(const std::any& arg) {}
    virtual void OnOpen(const std::any& arg) {}
    virtual void OnOpenAfter() {}
    virtual void OnClose() {}
    virtual void OnCloseAfter() {}
    virtual void OnUIDestroy() {}
    virtual void OnHide() {}
    virtual void OnDisplay(const std::any& arg) {}
    virtual void AddListener() {}
    virtual void RemoveListener() {}
    virtual void AddNetListener() {}
    virtual void RemoveNetListener() {}

    const ModuleRefs& Refs() const { return refs_; }
    IUIMgr* UIMgr() const { return uiMgr_; }

  private:
    void Construct(BaseUICtrl* ctrl);
    template <class Fn>
    static void ForEachButton(engine::ui::UiComponent* com, Fn&& fn) {
        if (!com) return;
        for (const auto& child : com->children()) {
            if (auto* button = dynamic_cast<engine::ui::UiButton*>(child.get())) {
                fn(button);
            } else if (auto* nested = dynamic_cast<engine::ui::UiComponent*>(child.get())) {
                ForEachButton(nested, fn);
            }
        }
    }

    ModuleRefs refs_;
    IUIMgr* uiMgr_ = nullptr;
    std::string uiName_;
    std::string componentName_;
    std::string objectName_;
    UIConfig config_;
    uint32_t openSerial_ = 0;
    int32_t layerValue_ = static_cast<int32_t>(UILayer::Normal);
    BaseUICtrl* ctrl_ = nullptr;
    std::shared_ptr<engine::ui::UiObject> rootObject_;
    std::shared_ptr<engine::ui::UiComponent> rootComponent_;
    std::shared_ptr<engine::ui::UiWindow> window_;
    std::shared_ptr<engine::ui::UiGraph> mask_;
    std::vector<std::shared_ptr<SubUIRecord>> subUIs_;
    bool isOpen_ = false;
    bool isDisplay_ = false;
    bool isClose_ = false;
    std::unique_ptr<DynamicAssetLoader> loader_;
};

}  // namespace pelorim
