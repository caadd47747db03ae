// UIMgr: the manager through which every view is built, shown and removed.
//
// Set-up (Init): the "[UI]" object on engine layer "UI", the event system's holder, the
// toolkit's settings and stage ("[UICache]" holds what is off the stage), the content scale from
// the design resolution, eleven layer windows "Background" to "System" (sorting order = layer
// number), the common packages and, when switched on, the translated strings.
//
// Opening (Internal_OpenUI) works only between StartUp and DisposeBefore. It makes the view's
// root from its package and component, names it "(" + UI name + ")" + the toolkit's name, masks
// modal views with a pooled mask, numbers the view (the first open id is 1) and puts the root on
// top of its layer; then the open list, the view's open steps, the Normal-layer history, the
// per-frame list, the main camera and the open tween. An unknown package or component is logged
// and takes no open id. Closing (Internal_CloseUI) unlists the view at once; the close tween, when
// the view plays one, runs before the clean-up (mask back to the pool, sub-views, root disposed)
// and the AppMsg.UIClosed that ends it.
//
// History: Normal-layer views, newest last; a view leaves it when it closes (wherever it is).
// Open queue: views shown one at a time, each after the previous one has closed; a queued view
// whose open is refused is dropped with an error line and the next one opens.
//
// Changes from callbacks: the per-frame walk re-reads the update list at each step, so a hook
// may close views (its own included); a close inside an open step finds the view listed and
// closes it normally.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/event_system.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_package.h"
#include "engine/ui/ui_stage.h"
#include "engine/ui/ui_widgets.h"
#include "framework/core/mgr.h"
#include "framework/core/object_pool.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/iui_mgr.h"
#include "framework/ui/ui_config.h"

namespace pelorim {

// The tween constants of opening and closing views and of pressed buttons.
struct UIAnimConst {
    static constexpr bool isOpenAnim = true;
    static constexpr bool isCloseAnim = true;
    static constexpr engine::Vector2 animScale{0.65f, 0.65f};
    static constexpr float animTime = 0.3f;
    static constexpr float buttonDownScale = 0.9f;
};

// A view waiting in the open queue: state 0 while it waits, 1 once it has been asked to open.
struct UISequenceEntry {
    std::shared_ptr<BaseUI> ui;
    std::any arg;
    int state = 0;
};

// Where an object moved into another layer came from.
struct UILayerMoveRecord {
    std::weak_ptr<engine::ui::UiComponent> oldParent;
    int oldChildIndex = 0;
    // The moved object, so that a record outlived by its object is never taken for another
    // object made at the same address.
    std::weak_ptr<engine::ui::UiObject> object;
};

class UIMgr : public BaseMonoMgr<UIMgr>, public IUIMgr {
  public:
    static constexpr const char* EngineLayerName = "UI";
    static constexpr engine::Vector3 UIPosition{10000, 10000, 0};
    static constexpr const char* MaskName = "UIMask";
    static constexpr float MaskSize = 5000;
    static constexpr const char* MultiLanguageInfoPath = "Data/MultiLanguage/#MultiLanguageInfo";
    static constexpr const char* MultiLanguageFolder = "Data/MultiLanguage/";
    static constexpr const char* FontFolder = "DynamicFont/";

    UIMgr();
    ~UIMgr() override;

    // Registration, before Init.
    void RegisterCommonPackage(const std::string& packageName);
    void RegisterCommonPackages(const std::vector<std::string>& packageNames);
    void RegisterDefaultFont(const std::string& fontName);
    void RegisterFont(const std::vector<std::string>& fontNames);
    void RegisterReplaceFont(const std::string& alias, const std::string& fontName);
    void RegisterMapFont(const std::string& alias, const std::string& fontName);
    std::shared_ptr<engine::ui::UiBaseFont> GetFont(const std::string& fontName) const;
    const std::vector<std::string>& CommonPackages() const { return commonPackages_; }
    const std::string& DefaultFontName() const { return defaultFontName_; }

    // Life cycle.
    void Construct() override;
    void Init() override;
    void DisposeBefore() override;
    void Update() override;
    void OnDestroy() override;

    // Queries and small services.
    void EnableEventSystem(bool on);
    void RemoveUIPackage(const std::string& packageName);
    std::vector<std::string> GetUIPackageDependencies(const std::string& packageName) const;
    int GetStageRenderOrder() const;
    float GetUIContentScaleFactor() const;
    std::vector<engine::ui::UiObject*> GetRootAllUI() const;
    engine::ui::UiWindow* GetLayerWindow(UILayer layer) const;
    engine::Vector2 MaskCenter() const { return maskCenter_; }
    static std::string GetUIPackagePath(const std::string& packageName);

    // Opening and closing.
    void Internal_OpenUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) override;
    void Internal_CloseUI(const std::shared_ptr<BaseUI>& view, bool immediately = false) override;
    void Internal_HideUI(const std::shared_ptr<BaseUI>& view) override;
    void Internal_DisplayUI(const std::shared_ptr<BaseUI>& view, const std::any& arg) override;
    void CloseAllUI();
    void DisposeAllUI();
    void SwitchSceneCloseAllUI();
    std::shared_ptr<BaseUI> GetDynamicUI(const std::string& uiName) const;
    bool IsExistUI(const std::string& uiName) const;
    int GetExistDynamicUICount() const { return static_cast<int>(openList_.size()); }
    uint32_t GetCurrUIOpenCumsumId() const { return openCounter_; }
    int32_t MainCameraCounter() const { return mainCameraCounter_; }
    size_t MaskPoolSize() const { return maskPool_.size(); }
    const std::vector<std::shared_ptr<BaseUI>>& OpenList() const { return openList_; }

    // History of Normal-layer views.
    bool AddNormalBaseUI(const std::shared_ptr<BaseUI>& view);
    bool RemoveNormalBaseUI(const std::shared_ptr<BaseUI>& view);
    std::shared_ptr<BaseUI> GetNowBaseUI() const;
    std::shared_ptr<BaseUI> GetBeforeBaseUI() const;
    const std::vector<std::shared_ptr<BaseUI>>& History() const { return history_; }
    void CloseNowNormalUI();
    void OpenBeforeNormalUI();

    // Open queue.
    void Internal_OpenUISequence(const std::shared_ptr<BaseUI>& view, const std::any& arg) override;
    void OpenNextUISequence();
    void OnSequenceUIClosed(const std::shared_ptr<BaseUI>& view);
    void RemoveUISequence(const std::shared_ptr<BaseUI>& view);
    void ClearUISequence();
    const std::vector<std::shared_ptr<UISequenceEntry>>& Sequence() const { return sequence_; }
    ObjectPool<UISequenceEntry>& SequenceEntryPool() { return *entryPool_; }

    // Sub-views.
    std::shared_ptr<SubUIRecord> OpenSubUI(const std::shared_ptr<BaseUI>& view,
                                           const std::string& subUIName,
                                           const std::string& packageName,
                                           const std::string& assetName) override;
    void CloseSubUI(const std::shared_ptr<BaseUI>& view,
                    const std::shared_ptr<SubUIRecord>& record) override;
    void CloseAllSubUI(const std::shared_ptr<BaseUI>& view) override;

    // Layer moves.
    void SetUILayerAddBottom(const std::shared_ptr<BaseUI>& view, int layer);
    void SetUILayerAddTop(const std::shared_ptr<BaseUI>& view, int layer);
    void SetObjectUILayer(int layer, const std::vector<engine::ui::UiObject*>& objects);
    void ResetObjectUILayer(const std::vector<engine::ui::UiObject*>& objects);
    bool HasLayerMoveRecord(const engine::ui::UiObject* obj) const;
    void SetObjectPosCenter(engine::ui::UiObject* obj);
    void SetObjectFullScreen(engine::ui::UiObject* obj);

  private:
    void InitUIMgr();
    void InitEventSystem();
    void InitUISettings();
    void InitUIStage();
    void InitUILayers();
    void InitCommonPackages();
    void InitLanguage();

    void EnsureUIPackage(const std::string& packageName);
    // False when nothing was created (no UI name, unknown package or component).
    bool CreateUI(const std::shared_ptr<BaseUI>& view);
    void OnUICreated(const std::shared_ptr<BaseUI>& view, const std::any& arg);
    void OpenUIAnim(const std::shared_ptr<BaseUI>& view);
    void CloseUIAnim(const std::shared_ptr<BaseUI>& view);
    void FinishCloseUI(const std::shared_ptr<BaseUI>& view);
    void RemoveUIFromLayer(const std::shared_ptr<BaseUI>& view);
    void SetButtonsEffect(engine::ui::UiComponent* com);
    std::shared_ptr<engine::ui::UiGraph> GetUIMask(engine::Color color);
    void ReleaseUIMask(const std::shared_ptr<BaseUI>& view);
    void SetMainCameraActive(bool on);
    // The count of open blocking (modal) panels: pointer events reach the world only at 0.
    void SetWorldRaycastEnabled(bool on);
    void DispatchUIEvent(uint32_t id, const std::shared_ptr<BaseUI>& view);
    bool IsOpenListed(const BaseUI* view) const;
    bool LoadFont(const std::string& fontName, const std::string& registerAs);

    engine::Ref<engine::GameObject> eventObj_;
    engine::Ref<engine::EventSystem> eventSystem_;
    engine::Ref<engine::StandaloneInputModule> inputModule_;
    engine::Ref<engine::GameObject> uiObject_;
    engine::Ref<engine::GameObject> uiCacheObject_;
    std::string defaultFontName_;
    std::vector<std::string> commonPackages_;
    std::deque<std::shared_ptr<engine::ui::UiGraph>> maskPool_;
    std::map<const engine::ui::UiObject*, UILayerMoveRecord> layerMoves_;
    std::map<int, std::shared_ptr<engine::ui::UiWindow>> layers_;
    std::vector<std::shared_ptr<BaseUI>> openList_;
    std::vector<std::shared_ptr<BaseUI>> updateList_;
    std::vector<std::shared_ptr<BaseUI>> history_;
    std::vector<std::shared_ptr<UISequenceEntry>> sequence_;
    std::unique_ptr<ObjectPool<UISequenceEntry>> entryPool_;
    // Views whose close tween is playing; held so that they finish even when nobody else holds
    // them.
    std::vector<std::shared_ptr<BaseUI>> closing_;
    // Open views that keep the main camera off (each counted once in the main-camera counter).
    std::vector<const BaseUI*> cameraHiders_;
    // Open modal views that keep taps from the world (each counted once in the world counter).
    std::vector<const BaseUI*> raycastBlockers_;
    engine::Vector2 maskCenter_;
    uint32_t openCounter_ = 0;
    int32_t mainCameraCounter_ = 0;
    int32_t worldRaycastCounter_ = 0;
};

}  // namespace pelorim
