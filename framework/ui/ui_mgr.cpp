/*
 * Builds the UI root, its layer windows and language at Init, then opens, closes and tracks views.
 * An open goes through CreateUI, which makes the toolkit objects, and OnUICreated, which runs the
 * view's steps; a close goes through Internal_CloseUI and, at once or after a tween,
 * FinishCloseUI. The open list decides whether a view still counts as open, and it is checked
 * again after each step that can run view or listener code. The Normal-layer history, the camera
 * and raycast counts, the mask pool and the open queue are all kept in step by these same paths.
 */
#include "framework/ui/ui_mgr.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/layers.h"
#include "engine/tween.h"
#include "framework/components/camera_mgr.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_object_util.h"
#include "framework/core/frame_objects.h"
#include "framework/core/language_util.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/res/res_mgr.h"
#include "framework/res/resources_loader.h"

namespace pelorim {

using engine::ui::UiButton;
using engine::ui::UiComponent;
using engine::ui::UiGraph;
using engine::ui::UiObject;
using engine::ui::UiPackage;
using engine::ui::UiRoot;
using engine::ui::UiStage;
using engine::ui::UiWindow;

namespace {

// A text asset of the built-in resources, loaded in place; none when it is missing.
std::optional<std::string> LoadText(const std::string& path) {
    std::shared_ptr<engine::TextAsset> asset = ResourcesLoader::SyncLoadTextAsset(path);
    if (!asset) return std::nullopt;
    return asset->text;
}

// An empty string counts as blank, since `all_of` is true for an empty range. The characters are
// taken as unsigned because `isspace` is undefined for negative values.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// The id is unique to one open: serial 7 gives "UIMgr.Open.7". A close can therefore kill its own
// view's tween without touching another's. CreateUI must have set the serial first.
std::string OpenTweenId(const BaseUI& view) {
    return "UIMgr.Open." + std::to_string(view.OpenSerial());
}

}  // namespace

UIMgr::UIMgr() = default;
UIMgr::~UIMgr() {
    // Clears the current manager only if it is still this one, so a manager that took over in the
    // meantime stays registered.
    if (IUIMgr::Current() == this) IUIMgr::SetCurrent(nullptr);
}

void UIMgr::Construct() {
    BaseMonoMgr::Construct();
    // The callback strips an entry of its view and argument, so that an entry resting in the pool
    // keeps neither alive.
    entryPool_ = std::make_unique<ObjectPool<UISequenceEntry>>(nullptr, [](UISequenceEntry& e) {
        e.ui.reset();
        e.arg.reset();
        e.state = 0;
    });
    // Made current in Construct, ahead of Init, so views can already fetch the manager while the
    // UI is being set up.
    IUIMgr::SetCurrent(this);
}

// ---- registration ----

std::string UIMgr::GetUIPackagePath(const std::string& packageName) {
    return "UI/" + packageName;
}

// Only records the path, once per package; the loading happens in InitCommonPackages. A package
// registered after Init is not loaded by this call, but EnsureUIPackage loads it when a view first
// needs it.
void UIMgr::RegisterCommonPackage(const std::string& packageName) {
    std::string path = GetUIPackagePath(packageName);
    if (std::find(commonPackages_.begin(), commonPackages_.end(), path) == commonPackages_.end())
        commonPackages_.push_back(std::move(path));
}

void UIMgr::RegisterCommonPackages(const std::vector<std::string>& packageNames) {
    for (auto& name : packageNames) RegisterCommonPackage(name);
}

// A font that cannot be loaded registers nothing and gives false; the callers in this file ignore
// that result and carry on.
bool UIMgr::LoadFont(const std::string& fontName, const std::string& registerAs) {
    std::shared_ptr<engine::Font> font = ResourcesLoader::SyncLoadFont(FontFolder + fontName);
    if (!font) return false;
    engine::ui::UiFontRegistry::RegisterFont(
        std::make_shared<engine::ui::UiDynamicFont>(fontName, std::move(font)), registerAs);
    return true;
}

void UIMgr::RegisterDefaultFont(const std::string& fontName) {
    // InitUISettings passes this name to the toolkit, so it has to be set before Init to become
    // the default font.
    defaultFontName_ = fontName;
    RegisterFont({fontName});
}

void UIMgr::RegisterFont(const std::vector<std::string>& fontNames) {
    for (auto& name : fontNames) LoadFont(name, name);
}

void UIMgr::RegisterReplaceFont(const std::string& alias, const std::string& fontName) {
    LoadFont(fontName, alias);
}

// Shares a font that is already registered under a second name, while RegisterReplaceFont loads
// the font anew for its alias. If the source font is not found, the alias is not made.
void UIMgr::RegisterMapFont(const std::string& alias, const std::string& fontName) {
    if (auto font = engine::ui::UiFontRegistry::GetFont(fontName))
        engine::ui::UiFontRegistry::RegisterFont(font, alias);
}

std::shared_ptr<engine::ui::UiBaseFont> UIMgr::GetFont(const std::string& fontName) const {
    return engine::ui::UiFontRegistry::GetFont(fontName);
}

// ---- set-up ----

void UIMgr::Init() {
    BaseMonoMgr::Init();
    InitUIMgr();
}

// The order matters. The settings and the stage attach to the UI object, the layers take their
// size from the root that InitUIStage scales, and the strings come last.
void UIMgr::InitUIMgr() {
    LogUtil::Log("[UIMgr]InitUIMgr");
    engine::GameObject* ui = engine::GameObject::Create(FrameObjectsTable::UIName);
    ui->set_layer(engine::LayerMask::NameToLayer(EngineLayerName));
    FrameObjects().UI = ui;
    if (engine::GameObject* root = FrameObjects().FrameRoot.get()) {
        EngineObjectUtil::SetParent(ui, root, false);
    } else {
        // Without a frame root the object must be kept across engine scene loads by itself; under
        // a root it shares the root's lifetime.
        engine::DontDestroyOnLoad(ui);
    }
    ui->transform()->set_localPosition(UIPosition);
    uiObject_ = ui;
    InitEventSystem();
    InitUISettings();
    InitUIStage();
    InitUILayers();
    InitCommonPackages();
    InitLanguage();
}

void UIMgr::InitEventSystem() {
    EngineEventSystem* holder = EngineEventSystem::Instance();
    engine::GameObject* eventObj = holder ? holder->eventObj() : nullptr;
    // Without an event object the set-up still goes on; the stored event system stays empty, and
    // EnableEventSystem then does nothing.
    if (!eventObj) {
        LogUtil::LogError("[UIMgr]InitEventSystem: No Event System");
        return;
    }
    // The frame's name and table entry go to the parent that holds the event object, not to the
    // event object itself.
    if (engine::Transform* parent = eventObj->transform()->parent()) {
        parent->gameObject()->set_name(FrameObjectsTable::EngineEventSystemName);
        FrameObjects().EngineEventSystem = parent->gameObject();
    }
    eventObj_ = eventObj;
    eventSystem_ = holder->eventSystem();
    inputModule_ = holder->inputModule();
}

void UIMgr::InitUISettings() {
    if (engine::GameObject* ui = uiObject_.get())
        ui->GetOrAddComponent<engine::ui::UiConfigComponent>();
    auto& config = engine::ui::ToolkitConfig::Get();
    config.defaultFont = defaultFontName_;
    config.enhancedTextOutlineEffect = false;
    config.bringWindowToFrontOnClick = false;
    config.modalLayerColor = engine::Color{0, 0, 0, 0.5f};
}

void UIMgr::InitUIStage() {
    engine::GameObject* cache = engine::GameObject::Create(FrameObjectsTable::UICacheName);
    FrameObjects().UICache = cache;
    if (engine::GameObject* root = FrameObjects().FrameRoot.get()) {
        EngineObjectUtil::SetParent(cache, root, false);
    } else {
        engine::DontDestroyOnLoad(cache);
    }
    uiCacheObject_ = cache;
    UiStage& stage = UiStage::inst();
    // The holder is set before the stage is instantiated below, so the cache object has to exist
    // by then.
    stage.SetOffStageHolder(cache);
    EngineObjectUtil::SetParent(stage.Instantiate(), uiObject_.get(), false);
    const DesignSize& design = AppConst().DesignResolution;
    UiRoot& root = UiRoot::inst();
    root.SetContentScaleFactor(design.width, design.height,
                               UiRoot::ScreenMatchMode::MatchWidthOrHeight);
    // Computed once and used for each new mask: a root of 1280 by 720 gives (640, 360).
    maskCenter_ = {root.width() / 2, root.height() / 2};
    LogUtil::LogFormat("[UIMgr]StandardResolution: ({0}, {1})", design.width, design.height);
}

void UIMgr::InitUILayers() {
    UiRoot& root = UiRoot::inst();
    // The loop index is the layer number, the sorting order and the map key at once, so
    // `UILayerNames` must stay in the order of the enum: Popup is 5 in all three. UILayer::None is
    // -1 and gets no window, which is how CreateUI recognises it as invalid.
    for (int i = 0; i < static_cast<int>(UILayerNames.size()); ++i) {
        auto window = std::make_shared<UiWindow>();
        window->name = UILayerNames[static_cast<size_t>(i)];
        window->displayObject()->name = window->name;
        window->sortingOrder = i;
        window->SetSize(root.width(), root.height());
        // The root is given a raw pointer, while `layers_` keeps the owning handle taken on the
        // next line.
        root.ShowWindow(window.get());
        layers_[i] = std::move(window);
    }
}

void UIMgr::InitCommonPackages() {
    // Starts from an empty package registry, so right after this step only the common packages
    // have been added.
    UiPackage::RemoveAllPackages();
    for (auto& path : commonPackages_) ResMgr::Instance()->AddUIPackage(path);
}

// Sets the default language first and replaces it only when everything else succeeds. A missing
// list, bad JSON, an unsupported language or a missing string file each return early and leave the
// default in place.
void UIMgr::InitLanguage() {
    if (!AppConst().IsMultiLanguage) return;
    UiStage& stage = UiStage::inst();
    const std::string defaultLanguage = AppConst().DefaultLanguage;
    stage.currentLanguage = defaultLanguage;
    std::optional<std::string> info = LoadText(MultiLanguageInfoPath);
    if (!info || IsBlank(*info)) return;
    // With exceptions switched off, malformed text yields a discarded value, which is not an array
    // and so fails the next test.
    nlohmann::json codes = nlohmann::json::parse(*info, nullptr, false);
    if (!codes.is_array() || codes.empty()) return;
    std::vector<std::string> supported;
    for (auto& code : codes)
        if (code.is_string()) supported.push_back(code.get<std::string>());
    if (supported.empty()) return;
    std::string language = LanguageUtil::GetLanguage(supported);
    if (IsBlank(language) || language == defaultLanguage) return;
    std::optional<std::string> strings = LoadText(MultiLanguageFolder + language);
    if (!strings || IsBlank(*strings)) return;
    // Switched only once the string table has been read, so the language name and the strings
    // change together.
    stage.currentLanguage = language;
    engine::ui::UiStringSource::SetXml(*strings);
}

void UIMgr::DisposeBefore() {
    BaseMonoMgr::DisposeBefore();
    // Views are closed in this earlier step, while the layers, pools and lists they use still
    // exist; OnDestroy just drops the lists and runs no close steps.
    DisposeAllUI();
}

void UIMgr::OnDestroy() {
    if (engine::GameObject* ui = uiObject_.get()) engine::Object::Destroy(ui);
    uiObject_.reset();
    commonPackages_.clear();
    openList_.clear();
    updateList_.clear();
    closing_.clear();
    cameraHiders_.clear();
    // The pool is made in Construct, so it is null if the manager is destroyed without having been
    // constructed.
    if (entryPool_) entryPool_->Dispose();
    sequence_.clear();
    if (IUIMgr::Current() == this) IUIMgr::SetCurrent(nullptr);
}

// ---- queries ----

void UIMgr::EnableEventSystem(bool on) {
    if (engine::EventSystem* es = eventSystem_.get()) es->set_enabled(on);
}

void UIMgr::RemoveUIPackage(const std::string& packageName) {
    UiPackage::RemovePackage(packageName);
}

std::vector<std::string> UIMgr::GetUIPackageDependencies(const std::string& packageName) const {
    const UiPackage* pkg = UiPackage::GetByName(packageName);
    return pkg ? pkg->dependencies() : std::vector<std::string>{};
}

int UIMgr::GetStageRenderOrder() const {
    return UiStage::inst().renderOrder;
}

float UIMgr::GetUIContentScaleFactor() const {
    return UiRoot::inst().contentScaleFactor;
}

std::vector<UiObject*> UIMgr::GetRootAllUI() const {
    const UiRoot& root = UiRoot::inst();
    std::vector<UiObject*> all(static_cast<size_t>(root.numChildren()));
    for (int i = 0; i < root.numChildren(); ++i) all[static_cast<size_t>(i)] = root.GetChildAt(i);
    return all;
}

UiWindow* UIMgr::GetLayerWindow(UILayer layer) const {
    auto it = layers_.find(static_cast<int>(layer));
    return it == layers_.end() ? nullptr : it->second.get();
}

// Compares object identity, not names. Since a close unlists the view before anything else, this
// is the test that tells the open steps to stop.
bool UIMgr::IsOpenListed(const BaseUI* view) const {
    return std::any_of(openList_.begin(), openList_.end(),
                       [view](const auto& v) { return v.get() == view; });
}

// The open list is in opening order, so if two views share a name the one opened first is
// returned.
std::shared_ptr<BaseUI> UIMgr::GetDynamicUI(const std::string& uiName) const {
    for (auto& v : openList_)
        if (v->UIName() == uiName) return v;
    return nullptr;
}

bool UIMgr::IsExistUI(const std::string& uiName) const {
    return GetDynamicUI(uiName) != nullptr;
}

void UIMgr::DispatchUIEvent(uint32_t id, const std::shared_ptr<BaseUI>& view) {
    // The payload is exactly a `std::shared_ptr<BaseUI>`; a listener has to cast the `std::any` to
    // that type and not to a derived view's pointer.
    AppMsgDispatcher::Instance()->Dispatch(id, std::any(view));
}

// ---- opening ----

void UIMgr::EnsureUIPackage(const std::string& packageName) {
    if (!UiPackage::GetByName(packageName))
        ResMgr::Instance()->AddUIPackage(GetUIPackagePath(packageName));
}

void UIMgr::Internal_OpenUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) {
    // Requests made before the manager has started up are dropped, not kept for later.
    if (!IsStartUp() || !view) return;
    // A view object opens once; a second request while it is listed is not a new open.
    if (IsOpenListed(view.get())) return;
    EnsureUIPackage(view->Config().PackageName);
    if (!CreateUI(view)) return;
    OnUICreated(view, arg);
}

// Makes and places the toolkit objects without running any of the view's open steps; those belong
// to OnUICreated. Each refusal logs an error and returns false before the view is listed, so there
// is nothing to undo.
bool UIMgr::CreateUI(const std::shared_ptr<BaseUI>& view) {
    const UIConfig& config = view->Config();
    const std::string className = engine::TypeNameOf(*view);
    if (view->UIName().empty()) {
        LogUtil::LogErrorFormat("[UIMgr]Create {0} {1}/{2} UI Name Is Null", className,
                                config.PackageName, config.AssetName);
        return false;
    }
    // Refused before anything is made, so that a failed open takes no open id. None (or a layer
    // before the set-up made the windows) has no window.
    UiWindow* layer = GetLayerWindow(config.Layer);
    if (!layer) {
        LogUtil::LogErrorFormat("[UIMgr]Create {0} {1}/{2} UI Layer Is Invalid", className,
                                config.PackageName, config.AssetName);
        return false;
    }
    auto root = std::dynamic_pointer_cast<UiComponent>(
        UiPackage::CreateObject(config.PackageName, config.AssetName));
    if (!root) {
        LogUtil::LogErrorFormat("[UIMgr]Create {0} {1}/{2} UI Component Not Found", className,
                                config.PackageName, config.AssetName);
        return false;
    }
    std::string baseName = root->displayObject()->name;
    // The display object carries both names and the component only its own: a view named Bag whose
    // display object is called Main shows as "(Bag)Main", while `root->name` stays "Main".
    std::string fullName = "(" + view->UIName() + ")" + baseName;
    root->displayObject()->name = fullName;
    root->name = baseName;
    view->SetRoot(root, baseName, fullName);
    root->fairyBatching = true;
    const UiRoot& uiRoot = UiRoot::inst();
    root->SetSize(uiRoot.width(), uiRoot.height());
    SetButtonsEffect(root.get());
    if (config.RootKind == UIRootKind::Window) {
        auto window = std::make_shared<UiWindow>();
        window->set_contentPane(root);
        view->SetWindow(window);
        UiRoot::inst().ShowWindow(window.get());
    }
    if (config.IsModal) {
        auto mask = GetUIMask(config.MaskColor);
        view->SetMask(mask);
        // Index 0 places the mask beneath the view's other children, so it covers what lies behind
        // the view but not the view's own content.
        root->AddChildAt(mask, 0);
        if (config.IsClickMaskClose) {
            // The handler holds the view weakly: the view keeps the mask, so a strong handle here
            // would form a cycle and neither would be freed.
            std::weak_ptr<BaseUI> weak = view;
            mask->onClick.Add(view.get(), [weak](engine::ui::EventContext&) {
                if (auto v = weak.lock()) v->RequestClose();
            });
        }
    }
    view->SetOpenSerial(++openCounter_);
    view->SetLayerValue(static_cast<int32_t>(config.Layer));
    // Appended as the last child, so the view lies above those already in the same layer.
    layer->AddChild(root);
    return true;
}

// Walks the component tree depth first. It does not descend into a button, so a button nested
// inside another keeps its own settings.
void UIMgr::SetButtonsEffect(UiComponent* com) {
    if (!com) return;
    for (const auto& child : com->children()) {
        if (auto* button = dynamic_cast<UiButton*>(child.get())) {
            // The centre pivot makes a pressed button shrink around its middle; its anchor setting
            // is passed back unchanged.
            button->SetPivot(0.5f, 0.5f, button->pivotAsAnchor());
            button->downEffect = "scale";
            button->downEffectValue = UIAnimConst::buttonDownScale;
        } else if (auto* nested = dynamic_cast<UiComponent*>(child.get())) {
            SetButtonsEffect(nested);
        }
    }
}

void UIMgr::OnUICreated(const std::shared_ptr<BaseUI>& view, const std::any& arg) {
    // Listed before its first step, because Internal_CloseUI ignores unlisted views: without this
    // a view could not close itself from BindView, OpenBefore or DoOpen.
    openList_.push_back(view);
    // A view that closed itself in one of its open steps is finished with: no later step runs.
    view->BindView();
    if (!IsOpenListed(view.get())) return;
    view->OpenBefore(arg);
    if (!IsOpenListed(view.get())) return;
    view->DoOpen(arg);
    if (!IsOpenListed(view.get())) return;
    AddNormalBaseUI(view);
    DispatchUIEvent(AppMsg::UIOpened, view);
    if (!IsOpenListed(view.get())) return;
    const UIConfig& config = view->Config();
    // Updates, the camera count and the raycast count are taken only after the last check, so a
    // view closed by a listener of the opened event leaves none of them behind.
    if (config.IsUpdate) updateList_.push_back(view);
    if (config.IsCloseMainCamera) {
        // This entry marks that the view holds one camera count; FinishCloseUI gives the count
        // back only if it finds the entry. The raycast list below works the same way.
        cameraHiders_.push_back(view.get());
        SetMainCameraActive(false);
    }
    if (config.IsModal) {
        raycastBlockers_.push_back(view.get());
        SetWorldRaycastEnabled(false);
    }
    if (UIAnimConst::isOpenAnim && config.IsOpenAnim) OpenUIAnim(view);
}

void UIMgr::OpenUIAnim(const std::shared_ptr<BaseUI>& view) {
    UiComponent* root = view->RootComponent();
    if (!root) return;
    // Scaling runs around the centre. The scale is set to its small start value at once, so the
    // view is not drawn at full size before the tween begins.
    root->SetPivot(0.5f, 0.5f, root->pivotAsAnchor());
    root->SetScale(UIAnimConst::animScale.x, UIAnimConst::animScale.y);
    std::weak_ptr<BaseUI> weak = view;
    auto tween = root->TweenScale({1, 1}, UIAnimConst::animTime);
    // The id lets Internal_CloseUI kill this tween. The completion also checks the view's state,
    // so a view that is gone or closing gets no OpenAfter from here.
    tween->SetEase(engine::Ease::OutBack).SetId(OpenTweenId(*view)).OnComplete([weak] {
        auto v = weak.lock();
        if (v && v->IsOpen() && !v->IsClose()) v->OpenAfter();
    });
}

// ---- closing ----

void UIMgr::Internal_CloseUI(const std::shared_ptr<BaseUI>& viewRef, bool immediately) {
    // Callers often pass an element of the open list or the history, which the steps below
    // erase: hold the view for the whole close.
    const std::shared_ptr<BaseUI> view = viewRef;
    if (!view || !IsOpenListed(view.get())) return;
    // Unlisting comes first: a close requested again from DoClose finds the view gone and returns,
    // and the loop in CloseAllUI sees the list shrink even when the teardown is delayed by a
    // tween.
    std::erase(openList_, view);
    RemoveNormalBaseUI(view);
    if (view->Config().IsUpdate) std::erase(updateList_, view);
    // An open tween still playing ends here: the view never reaches its after-open step.
    engine::Tweens::Kill(OpenTweenId(*view));
    // DoClose runs now in both cases; only the teardown in FinishCloseUI waits for the tween.
    // Asking for an immediate close, animations being off globally or for this view, or having no
    // root each skip the tween.
    view->DoClose();
    if (immediately || !UIAnimConst::isCloseAnim || !view->Config().IsCloseAnim ||
        !view->RootComponent()) {
        FinishCloseUI(view);
    } else {
        CloseUIAnim(view);
    }
}

void UIMgr::CloseUIAnim(const std::shared_ptr<BaseUI>& view) {
    // The open list has already let go of the view, so this list keeps it alive until the tween
    // completes.
    closing_.push_back(view);
    // The manager is held by an engine reference that reads as null once it is destroyed, so a
    // late completion does not touch a dead manager.
    engine::Ref<UIMgr> self(this);
    std::weak_ptr<BaseUI> weak = view;
    auto tween = view->RootComponent()->TweenScale(UIAnimConst::animScale, UIAnimConst::animTime);
    tween->SetEase(engine::Ease::InBack).OnComplete([self, weak] {
        UIMgr* mgr = self.get();
        auto v = weak.lock();
        if (!mgr || !v) return;
        // The local handle `v` keeps the view alive after it leaves the list, through the two
        // calls below.
        std::erase(mgr->closing_, v);
        v->CloseAfter();
        mgr->FinishCloseUI(v);
    });
}

// The shared end of both closing paths. The mask leaves first, sub-views go while the root still
// exists, then the root is disposed and the view destroyed. The closed event follows, and the
// queue advances last, so the next queued view opens after this one is fully torn down.
void UIMgr::FinishCloseUI(const std::shared_ptr<BaseUI>& viewRef) {
    const std::shared_ptr<BaseUI> view = viewRef;  // it may be an element of a list erased below
    const UIConfig& config = view->Config();
    // Must come before the root is disposed: the mask is a child of the root and has to be taken
    // out to be reused.
    if (config.IsModal) ReleaseUIMask(view);
    // Only a view that switched the camera off gives its count back: one that closed inside its
    // own open steps never took one, and giving one back would leave the camera on under the
    // next view that hides it.
    if (config.IsCloseMainCamera && std::erase(cameraHiders_, view.get()) != 0)
        SetMainCameraActive(true);
    if (config.IsModal && std::erase(raycastBlockers_, view.get()) != 0)
        SetWorldRaycastEnabled(true);
    CloseAllSubUI(view);
    RemoveUIFromLayer(view);
    view->Destroy();
    DispatchUIEvent(AppMsg::UIClosed, view);
    OnSequenceUIClosed(view);
}

void UIMgr::RemoveUIFromLayer(const std::shared_ptr<BaseUI>& view) {
    UiComponent* root = view->RootComponent();
    // The root is detached before its window is disposed and is then disposed on its own, so the
    // order separates the two lifetimes.
    if (root) root->RemoveFromParent();
    if (UiWindow* window = view->RootWindow()) {
        window->Dispose();
        view->SetWindow(nullptr);
    }
    if (root) root->Dispose();
}

// Hiding is not closing: the view stays in the open list and the history and keeps any camera and
// raycast counts it holds until it is closed.
void UIMgr::Internal_HideUI(const std::shared_ptr<BaseUI>& view) {
    if (!view) return;
    view->HideStep();
    DispatchUIEvent(AppMsg::UIHidden, view);
}

void UIMgr::Internal_DisplayUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) {
    if (!view) return;
    view->DisplayStep(arg);
    DispatchUIEvent(AppMsg::UIDisplayed, view);
}

// Closes newest first. The loop ends because each close removes the last entry from the list
// straight away.
void UIMgr::CloseAllUI() {
    while (!openList_.empty()) Internal_CloseUI(openList_.back());
}

void UIMgr::DisposeAllUI() {
    CloseAllUI();
    UiPackage::RemoveAllPackages();
}

// Walks backwards by index because a close may remove other views too. With five views, if closing
// index 4 also closes three others, one is left and the index drops to 3; it is then pulled back
// to 0 and the walk goes on. If the list empties, the index becomes -1 and the loop ends.
void UIMgr::SwitchSceneCloseAllUI() {
    int i = static_cast<int>(openList_.size()) - 1;
    while (i >= 0) {
        if (i >= static_cast<int>(openList_.size())) {
            i = static_cast<int>(openList_.size()) - 1;
            continue;
        }
        // Copied, because the close erases this element from the list.
        auto view = openList_[static_cast<size_t>(i)];
        if (view->Config().IsSwitchSceneClose) Internal_CloseUI(view);
        --i;
    }
}

void UIMgr::Update() {
    // Newest first over the views listed when the frame began: a hook that closes views makes
    // them skipped, one that opens views starts them next frame, and no hook runs twice (walking
    // the live list by index would revisit an entry that a removal shifted down).
    const auto walk = updateList_;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        const auto& view = *it;
        if (!view || view->IsClose() || !view->Config().IsUpdate) continue;
        // Looks in the live list again, since an earlier hook in this frame may have removed a
        // view that the copy still holds.
        if (std::find(updateList_.begin(), updateList_.end(), view) == updateList_.end()) continue;
        view->OnRefresh();
    }
}

// ---- masks and the main camera ----

std::shared_ptr<UiGraph> UIMgr::GetUIMask(engine::Color color) {
    if (maskPool_.empty()) {
        auto mask = std::make_shared<UiGraph>();
        mask->name = MaskName;
        mask->displayObject()->name = MaskName;
        // With the pivot also used as the anchor, the position below is the mask's centre, not its
        // corner.
        mask->SetPivot(0.5f, 0.5f, true);
        mask->SetXY(maskCenter_.x, maskCenter_.y);
        mask->DrawRect(MaskSize, MaskSize, 0, engine::Color::black(), color);
        return mask;
    }
    // A pooled mask keeps its shape and position from when it was made. Only its colour, alpha and
    // visibility are set again, the last because ReleaseUIMask hid it.
    auto mask = maskPool_.front();
    maskPool_.pop_front();
    if (mask->color() != color) mask->set_color(color);
    mask->set_alpha(color.a);
    mask->set_visible(true);
    return mask;
}

void UIMgr::ReleaseUIMask(const std::shared_ptr<BaseUI>& view) {
    UiGraph* raw = view->Mask();
    if (!raw) return;
    // Takes an owning handle before the mask is removed from the root and the view, either of
    // which could otherwise drop the last reference while it is still needed.
    auto mask = std::static_pointer_cast<UiGraph>(raw->shared_from_this());
    if (UiComponent* root = view->RootComponent()) root->RemoveChild(mask.get());
    mask->RemoveFromParent();
    view->SetMask(nullptr);
    // Clears the click handler, so that the mask's next user does not pass clicks on to this view.
    mask->onClick.Clear();
    mask->set_visible(false);
    maskPool_.push_back(std::move(mask));
}

void UIMgr::SetMainCameraActive(bool on) {
    // Counts the views that want the camera off. Two such views bring it to 2; closing one leaves
    // 1 and the camera stays off, closing the other gives 0 and turns it on again.
    mainCameraCounter_ += on ? -1 : 1;
    CameraMgr::Instance()->SetMainCameraActive(mainCameraCounter_ <= 0);
}

void UIMgr::SetWorldRaycastEnabled(bool on) {
    // The same counting for modal views: rays into the world are enabled again only when the last
    // of them has closed.
    worldRaycastCounter_ += on ? -1 : 1;
    CameraMgr::Instance()->SetRaycastEnabled(worldRaycastCounter_ <= 0);
}

// ---- history ----

bool UIMgr::AddNormalBaseUI(const std::shared_ptr<BaseUI>& view) {
    if (!view || view->Config().Layer != UILayer::Normal) return false;
    // Compares only with the newest entry, by package and asset. Opening A, B, A records three
    // entries, but A followed by another A records one, and the second object is then simply not
    // found when it closes.
    if (!history_.empty()) {
        const UIConfig& now = history_.back()->Config();
        if (now.PackageName == view->Config().PackageName &&
            now.AssetName == view->Config().AssetName)
            return false;
    }
    history_.push_back(view);
    return true;
}

bool UIMgr::RemoveNormalBaseUI(const std::shared_ptr<BaseUI>& view) {
    if (!view || view->Config().Layer != UILayer::Normal) return false;
    // The closing view leaves the history wherever it stands in it: a closed view kept there
    // would be the target of a later step back.
    auto it = std::find(history_.begin(), history_.end(), view);
    if (it == history_.end()) return false;
    history_.erase(it);
    return true;
}

std::shared_ptr<BaseUI> UIMgr::GetNowBaseUI() const {
    return history_.empty() ? nullptr : history_.back();
}

std::shared_ptr<BaseUI> UIMgr::GetBeforeBaseUI() const {
    // The last entry is the view in front, so a view to step back to needs at least two entries.
    return history_.size() < 2 ? nullptr : history_[history_.size() - 2];
}

void UIMgr::CloseNowNormalUI() {
    auto now = GetNowBaseUI();
    // Works through the close message, so a view without a close id is left open.
    if (now && now->CloseMsgId() != 0) UICtrlMsgDispatcher::Instance()->Dispatch(now->CloseMsgId());
}

void UIMgr::OpenBeforeNormalUI() {
    // Fetched before the current view is closed, because that close can shorten the history and
    // shift what counts as the one before. With the history A, B this sends B's close id, then A's
    // open id.
    auto before = GetBeforeBaseUI();
    if (!before) return;
    CloseNowNormalUI();
    if (before->OpenMsgId() != 0) UICtrlMsgDispatcher::Instance()->Dispatch(before->OpenMsgId());
}

// ---- open queue ----

void UIMgr::Internal_OpenUISequence(const std::shared_ptr<BaseUI>& view, const std::any& arg) {
    if (!view) return;
    auto entry = entryPool_->Get();
    entry->ui = view;
    entry->arg = arg;
    entry->state = 0;
    sequence_.push_back(std::move(entry));
    // Opens the new entry only if it has reached the front. Behind a view that is already open it
    // just waits.
    OpenNextUISequence();
}

// State 0 is waiting and 1 is started. A started head stays in the queue until its view closes,
// which blocks the entries behind it; OnSequenceUIClosed then removes it and calls this again.
void UIMgr::OpenNextUISequence() {
    while (!sequence_.empty() && sequence_.front()->state == 0) {
        auto entry = sequence_.front();
        // Marked before Open, so that a view queued from inside the open steps does not start this
        // entry a second time.
        entry->state = 1;
        auto view = entry->ui;
        view->Open(entry->arg);
        // Opened (and maybe closed again) or refused: a refused view would hold the queue for
        // ever, so its entry goes and the next one is tried.
        bool refused = !view->IsOpen() && !view->IsClose();
        // The head is compared again because code run by Open may have removed it or cleared the
        // queue; only an entry still at the front is dropped here.
        if (!refused || sequence_.empty() || sequence_.front() != entry) return;
        LogUtil::LogErrorFormat("[UIMgr]Sequence UI Open Refused: {0}", view->UIName());
        sequence_.erase(sequence_.begin());
        entryPool_->Release(entry);
    }
}

void UIMgr::OnSequenceUIClosed(const std::shared_ptr<BaseUI>& view) {
    // Only the close of the head's view moves the queue on; other views can close without
    // affecting it.
    if (sequence_.empty() || sequence_.front()->ui != view) return;
    auto head = sequence_.front();
    sequence_.erase(sequence_.begin());
    entryPool_->Release(head);
    OpenNextUISequence();
}

void UIMgr::RemoveUISequence(const std::shared_ptr<BaseUI>& view) {
    // Entries are collected first and released after the erase, since `view` may refer to an
    // entry's own handle, which the pool's callback resets.
    std::vector<std::shared_ptr<UISequenceEntry>> removed;
    std::erase_if(sequence_, [&](const auto& e) {
        if (e->ui != view) return false;
        removed.push_back(e);
        return true;
    });
    for (auto& e : removed) entryPool_->Release(e);
}

void UIMgr::ClearUISequence() {
    // Detached from the member before release. The explicit clear is needed because a moved-from
    // vector is only guaranteed to be valid, not empty.
    auto entries = std::move(sequence_);
    sequence_.clear();
    for (auto& e : entries) entryPool_->Release(e);
}

// ---- sub-views ----

std::shared_ptr<SubUIRecord> UIMgr::OpenSubUI(const std::shared_ptr<BaseUI>& view,
                                              const std::string& subUIName,
                                              const std::string& packageName,
                                              const std::string& assetName) {
    // A sub-view is attached to the parent's root, so the parent must have one already; otherwise
    // the result is null.
    if (!view || !view->RootComponent()) {
        LogUtil::LogErrorFormat("[UIMgr]Open SubUI {0} {1}/{2} Failed: View Not Open", subUIName,
                                packageName, assetName);
        return nullptr;
    }
    auto record = std::make_shared<SubUIRecord>(subUIName, packageName, assetName);
    EnsureUIPackage(packageName);
    auto obj = UiPackage::CreateObject(packageName, assetName);
    if (!obj) {
        LogUtil::LogErrorFormat("[UIMgr]Open SubUI {0} {1}/{2} Failed: Component Not Found",
                                subUIName, packageName, assetName);
        return nullptr;
    }
    std::string baseName = obj->displayObject()->name;
    std::string fullName = "(" + subUIName + ")" + baseName;
    obj->displayObject()->name = fullName;
    obj->name = baseName;
    record->obj = obj;
    // Null when the created object is not a component; the record is still valid then and `obj`
    // carries the object.
    record->component = std::dynamic_pointer_cast<UiComponent>(obj);
    if (record->component) record->component->fairyBatching = true;
    record->componentName = baseName;
    record->objectName = fullName;
    view->SubUIs().push_back(record);
    view->RootComponent()->AddChild(obj);
    return record;
}

void UIMgr::CloseSubUI(const std::shared_ptr<BaseUI>& view,
                       const std::shared_ptr<SubUIRecord>& record) {
    if (!view || !record) return;
    // Closing a record twice is harmless: the second time it is no longer in the list and `obj` is
    // empty. The handles are reset below because the caller may still hold the record.
    std::erase(view->SubUIs(), record);
    if (record->obj) {
        if (UiComponent* root = view->RootComponent()) root->RemoveChild(record->obj.get());
        record->obj->Dispose();
    }
    record->obj.reset();
    record->component.reset();
}

void UIMgr::CloseAllSubUI(const std::shared_ptr<BaseUI>& view) {
    if (!view) return;
    // Works on a copy, since each CloseSubUI erases from the view's own list, and goes from the
    // newest to the oldest.
    auto records = view->SubUIs();
    for (auto it = records.rbegin(); it != records.rend(); ++it) CloseSubUI(view, *it);
    view->SubUIs().clear();
    view->SubUIs().shrink_to_fit();
}

// ---- layer moves ----

void UIMgr::SetUILayerAddBottom(const std::shared_ptr<BaseUI>& view, int layer) {
    // Index 0 places the view beneath everything else in that layer, while SetUILayerAddTop
    // appends it above. Both move only the root and leave the view's configured layer as it was; a
    // number without a window does nothing.
    if (!view || !view->RootComponent()) return;
    if (UiWindow* window = GetLayerWindow(static_cast<UILayer>(layer)))
        window->AddChildAt(view->RootComponent()->shared_from_this(), 0);
}

void UIMgr::SetUILayerAddTop(const std::shared_ptr<BaseUI>& view, int layer) {
    if (!view || !view->RootComponent()) return;
    if (UiWindow* window = GetLayerWindow(static_cast<UILayer>(layer)))
        window->AddChild(view->RootComponent()->shared_from_this());
}

// Lifts objects out of their parents into a layer window and remembers where they came from, so
// ResetObjectUILayer can put them back. Position and child index are read before the move, as both
// refer to the old parent.
void UIMgr::SetObjectUILayer(int layer, const std::vector<UiObject*>& objects) {
    UiWindow* window = GetLayerWindow(static_cast<UILayer>(layer));
    if (!window) return;
    for (UiObject* obj : objects) {
        if (!obj) continue;
        UiComponent* parent = obj->parent();
        int index = parent ? parent->GetChildIndex(obj) : 0;
        // The object's origin as its parent places it, in root coordinates; the layer windows
        // lie unscaled at the root's origin, so this keeps its place on screen.
        engine::Vector2 point = parent ? parent->LocalToRoot({obj->x(), obj->y()})
                                       : engine::Vector2{obj->x(), obj->y()};
        // Only the first move is recorded. An object moved to Popup and then to Tips still returns
        // to its original parent, not to the Popup window.
        if (!HasLayerMoveRecord(obj)) {
            UILayerMoveRecord record;
            if (parent)
                record.oldParent =
                    std::static_pointer_cast<UiComponent>(parent->shared_from_this());
            record.oldChildIndex = index;
            record.object = obj->weak_from_this();
            layerMoves_[obj] = std::move(record);
        }
        window->AddChild(obj->shared_from_this());
        obj->SetXY(point.x, point.y);
    }
}

// The table is keyed by address, and a new object can be given the address of a freed one. Locking
// the weak handle and comparing tells a live record from such a leftover.
bool UIMgr::HasLayerMoveRecord(const UiObject* obj) const {
    auto it = layerMoves_.find(obj);
    return it != layerMoves_.end() && it->second.object.lock().get() == obj;
}

void UIMgr::ResetObjectUILayer(const std::vector<UiObject*>& objects) {
    for (UiObject* obj : objects) {
        if (!obj || !HasLayerMoveRecord(obj)) continue;
        UILayerMoveRecord record = layerMoves_[obj];
        // The record is dropped even if the old parent turns out to be gone; the object then stays
        // in its layer window.
        layerMoves_.erase(obj);
        auto parent = record.oldParent.lock();
        if (!parent || parent->isDisposed()) continue;
        // Converted before the object is moved: its position is still in the layer window's
        // coordinates, which match the root's.
        engine::Vector2 point = parent->RootToLocal({obj->x(), obj->y()});
        auto handle = obj->shared_from_this();
        int count = parent->numChildren();
        // The parent may have lost children since. An old index of 3 still fits a parent with
        // three children, as its new last place, but with two children the object is appended
        // instead.
        if (count >= 1 && count >= record.oldChildIndex) {
            parent->AddChildAt(handle, record.oldChildIndex);
        } else {
            parent->AddChild(handle);
        }
        obj->SetXY(point.x, point.y);
    }
}

void UIMgr::SetObjectPosCenter(UiObject* obj) {
    if (!obj) return;
    const UiRoot& root = UiRoot::inst();
    // Uses the unscaled size and root coordinates, so it centres an object whose parent lies at
    // the root's origin: a width of 200 in a root of 1280 gives x = 540.
    obj->SetXY((root.width() - obj->width()) / 2, (root.height() - obj->height()) / 2);
}

void UIMgr::SetObjectFullScreen(UiObject* obj) {
    // A zero width or height would make the division below meaningless, so such an object is left
    // as it is.
    if (!obj || obj->width() == 0 || obj->height() == 0) return;
    const UiRoot& root = UiRoot::inst();
    // Each axis is scaled by itself, so proportions may change: 640 by 720 in a root of 1280 by
    // 720 gives a scale of (2, 1).
    obj->SetScale(root.width() / obj->width(), root.height() / obj->height());
}

}  // namespace pelorim
