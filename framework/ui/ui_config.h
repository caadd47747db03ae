// What a view says about itself (UIConfig), the UI layers, the sub-view record and the default
// mask colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math.h"

namespace engine::ui {
class UiObject;
class UiComponent;
}  // namespace engine::ui

namespace pelorim {

enum class UILayer : int32_t {
    None = -1,
    Background = 0,
    Bottom = 1,
    Normal = 2,
    Top = 3,
    FullScreen = 4,
    Popup = 5,
    Highest = 6,
    Animation = 7,
    Tips = 8,
    Loading = 9,
    System = 10,
};

// The names of the eleven layers, by layer number.
inline constexpr std::array<const char*, 11> UILayerNames{
    "Background", "Bottom",    "Normal", "Top",     "FullScreen", "Popup",
    "Highest",    "Animation", "Tips",   "Loading", "System"};

// Equality and hash of layers, for tables keyed by layer.
struct UILayerComparer {
    bool operator()(UILayer a, UILayer b) const { return a == b; }
    size_t operator()(UILayer layer) const { return static_cast<size_t>(layer); }
    static const UILayerComparer Instance;
};
inline const UILayerComparer UILayerComparer::Instance{};

// Whether a view's root is a plain component or is wrapped in a toolkit window.
enum class UIRootKind : int32_t { Component = 0, Window = 1 };
enum class UIKind : int32_t { NormalUI, FullScreenUI, ConfirmationUI };

// Black with alpha 0.65.
inline constexpr engine::Color UIMaskColor{0, 0, 0, 0.65f};

struct UIConfig {
    std::string PackageName;
    std::string AssetName;
    UILayer Layer = UILayer::Normal;
    UIRootKind RootKind = UIRootKind::Component;
    pelorim::UIKind UIKind = pelorim::UIKind::NormalUI;
    // UICtrlMsg ids that open and close the view; 0: none.
    uint32_t OpenMsgId = 0;
    uint32_t CloseMsgId = 0;
    bool IsSwitchSceneClose = false;
    bool IsUpdate = false;
    bool IsCloseMainCamera = false;
    bool IsOpenAnim = false;
    bool IsCloseAnim = false;
    bool IsModal = false;
    bool IsClickMaskClose = false;
    engine::Color MaskColor = UIMaskColor;
};

// A panel opened inside a view; the UI manager fills the names and objects when it opens it.
struct SubUIRecord {
    SubUIRecord(std::string uiName, std::string packageName, std::string assetName)
        : uiName(std::move(uiName)),
          packageName(std::move(packageName)),
          assetName(std::move(assetName)) {}
    std::string uiName;
    std::string packageName;
    std::string assetName;
    std::string componentName;
    std::string objectName;
    std::shared_ptr<engine::ui::UiObject> obj;
    std::shared_ptr<engine::ui::UiComponent> component;
};

}  // namespace pelorim
