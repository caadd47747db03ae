#include "framework/ui/base_ui.h"

#include "framework/core/engine_state.h"
#include "framework/res/dynamic_asset_loader.h"
#include "framework/ui/base_ui_ctrl.h"
#include "framework/ui/iui_mgr.h"

namespace pelorim {

namespace {
IUIMgr*& CurrentUIMgr() {
    struct Holder {
        IUIMgr* value{nullptr};
    };
    return PerEngine<Holder>().value;
}
}  // namespace

IUIMgr* IUIMgr::Current() {
    return CurrentUIMgr();
}
void IUIMgr::SetCurrent(IUIMgr* mgr) {
    CurrentUIMgr() = mgr;
}

BaseUI::BaseUI(std::string uiName) : uiName_(std::move(uiName)) {}
BaseUI::~BaseUI() = default;

void BaseUI::Construct(BaseUICtrl* ctrl) {
    ctrl_ = ctrl;
    if (!ctrl_) return;
    FetchRefs();
    OnConstruct();
    isOpen_ = isDisplay_ = isClose_ = false;
    config_ = UIConfig{};
    OnConfig(config_);
    layerValue_ = static_cast<int32_t>(config_.Layer);
    OnInit();
}

void BaseUI::FetchRefs() {
    refs_.Fetch();
    uiMgr_ = IUIMgr::Current();
}

void BaseUI::ReleaseRefs() {
    refs_.Release();
    uiMgr_ = nullptr;
}

void BaseUI::Open(const std::any& arg) {
    if (uiMgr_) uiMgr_->Internal_OpenUI(shared_from_this(), arg);
}

void BaseUI::OpenSequence(const std::any& arg) {
    if (uiMgr_) uiMgr_->Internal_OpenUISequence(shared_from_this(), arg);
}

void BaseUI::Close() {
    if (isClose_ || !uiMgr_) return;
    uiMgr_->Internal_CloseUI(shared_from_this(), false);
}

void BaseUI::Hide() {
    if (uiMgr_) uiMgr_->Internal_HideUI(shared_from_this());
}

void BaseUI::Display(const std::any& arg) {
    if (uiMgr_) uiMgr_->Internal_DisplayUI(shared_from_this(), arg);
}

void BaseUI::RequestClose() {
    if (ctrl_) ctrl_->Close();
}

std::shared_ptr<SubUIRecord> BaseUI::OpenSubUI(const std::string& subUIName,
                                               const std::string& packageName,
                                               const std::string& assetName) {
    if (!uiMgr_) return nullptr;
    return uiMgr_->OpenSubUI(shared_from_this(), subUIName,
                             packageName.empty() ? config_.PackageName : packageName, assetName);
}

void BaseUI::CloseSubUI(const std::shared_ptr<SubUIRecord>& record) {
    if (uiMgr_) uiMgr_->CloseSubUI(shared_from_this(), record);
}

void BaseUI::CloseAllSubUI() {
    if (uiMgr_) uiMgr_->CloseAllSubUI(shared_from_this());
}

DynamicAssetLoader* BaseUI::DynamicLoader() {
    if (!loader_) loader_ = std::make_unique<DynamicAssetLoader>();
    return loader_.get();
}

void BaseUI::SetRoot(std::shared_ptr<engine::ui::UiComponent> root, std::string componentName,
                     std::string objectName) {
    rootObject_ = root;
    rootComponent_ = std::move(root);
    componentName_ = std::move(componentName);
    objectName_ = std::move(objectName);
}

void BaseUI::DoOpen(const std::any& arg) {
    OnOpen(arg);
    AddListener();
    AddNetListener();
    isOpen_ = true;
}

void BaseUI::DoClose() {
    RemoveListener();
    RemoveNetListener();
    OnClose();
    isClose_ = true;
}

void BaseUI::Destroy() {
    if (loader_) {
        loader_->Release();
        loader_->Dispose();
        loader_.reset();
    }
    OnUIDestroy();
    ReleaseRefs();
    isOpen_ = false;
    isDisplay_ = false;
    rootComponent_.reset();
    window_.reset();
    isClose_ = true;
    rootObject_.reset();
}

void BaseUI::HideStep() {
    isDisplay_ = false;
    if (rootComponent_) rootComponent_->set_touchable(false);
    OnHide();
}

void BaseUI::DisplayStep(const std::any& arg) {
    isDisplay_ = true;
    if (rootComponent_) rootComponent_->set_touchable(true);
    OnDisplay(arg);
}

}  // namespace pelorim
