// The toolkit's stage (its input layer: the display object under the current touch, touch
// capture, drops, button sounds) and its root (the component that holds every view, popup and
// window). One of each per engine.
//
// Touches are given by the host or a test: it names the display object a touch hits, as a hit
// test would. A touch's begin and end events bubble from the toolkit object of that display
// object up through its parents; an end also reaches the objects that asked to monitor the touch,
// even when the finger left them, and then the touch's monitors are dropped.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/ui/ui_object.h"

namespace engine::ui {

class UiWindow;

// A sound of the toolkit; its clip may not be loaded.
struct NAudioClip {
    std::shared_ptr<AudioClip> nativeClip;
};

// The toolkit's global settings.
struct ToolkitConfig {
    std::shared_ptr<NAudioClip> buttonSound;
    float buttonSoundVolumeScale = 1;
    std::string defaultFont;
    bool enhancedTextOutlineEffect = true;
    bool bringWindowToFrontOnClick = true;
    Color modalLayerColor{0, 0, 0, 0.4f};

    static ToolkitConfig& Get();
};

// The engine component that carries the toolkit's settings on the UI's engine object.
class UiConfigComponent : public Component {};

class UiStage : public DisplayObject {
  public:
    static UiStage& inst();
    bool isStage() const override { return true; }

    // The display object under the current touch (null: none).
    DisplayObject* touchTarget() const { return touchTarget_; }
    void SetTouchTarget(DisplayObject* target) { touchTarget_ = target; }
    void BeginTouch(int touchId, DisplayObject* target);
    void EndTouch(int touchId, DisplayObject* target);
    void AddTouchMonitor(int touchId, UiObject* target);
    void RemoveTouchMonitor(UiObject* target);
    bool IsTouchMonitoring(const UiObject* target) const;
    // Drops drag data onto an object.
    void Drop(UiObject* target, std::any data);
    // The object that takes the keyboard (a text input), or null; one at a time, and none once
    // it is gone.
    UiObject* focus() const { return focus_.lock().get(); }
    void SetFocus(UiObject* target);

    // The engine object that stands for the stage ("Stage"), made on first use and kept across
    // scene loads.
    GameObject* Instantiate();
    GameObject* gameObject() const { return gameObject_.get(); }
    // The order in which the stage is drawn among the engine's renderers.
    int renderOrder = 3000;
    // The language of the string source in use ("" until one is set).
    std::string currentLanguage;
    // Where display objects that are off the stage are kept (an engine object's transform).
    void SetOffStageHolder(GameObject* holder) { offStageHolder_ = holder; }
    GameObject* offStageHolder() const { return offStageHolder_.get(); }

    // A full tap on the object: the touch begins and ends on it (both bubbling), then its click
    // bubbles from it up through its parents.
    void Tap(UiObject* target, int touchId = 0);

    float soundVolume() const { return soundVolume_; }
    void set_soundVolume(float v) { soundVolume_ = v; }
    void EnableSound();
    void DisableSound();
    bool soundEnabled() const { return audio_.get() != nullptr; }
    // Plays when the stage has an audio player and the volume is above 0.
    void PlayOneShotSound(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);

  private:
    struct Monitor {
        int touchId;
        std::weak_ptr<UiObject> target;
    };
    void Bubble(DisplayObject* from, EventListener UiObject::*event, int touchId,
                std::vector<UiObject*>* reached);

    DisplayObject* touchTarget_ = nullptr;
    std::vector<Monitor> monitors_;
    std::weak_ptr<UiObject> focus_;
    float soundVolume_ = 1;
    Ref<AudioSource> audio_;
    Ref<GameObject> gameObject_;
    Ref<GameObject> offStageHolder_;
};

class UiRoot : public UiComponent {
  public:
    static UiRoot& inst();
    // Shows an object as a popup on the root.
    void ShowPopup(UiObject* popup);
    void HidePopup(UiObject* popup);
    bool IsPopupShowing(const UiObject* popup) const;
    // Puts the window on the root above every child whose sorting order is not higher than its
    // own (objects that are not windows count as order 0).
    void ShowWindow(UiWindow* window);
    void HideWindow(UiWindow* window);
    // The toolkit object under the current touch (null: none).
    UiObject* touchTarget() const;
    // Screen point to root coordinates.
    Vector2 GlobalToLocal(Vector2 screen) const;
    // Root coordinates to a screen point.
    Vector2 LocalToGlobal(Vector2 local) const;
    float contentScaleFactor = 1;

    enum class ScreenMatchMode { MatchWidthOrHeight, MatchWidth, MatchHeight };
    // Scales the design area to the engine's screen: with MatchWidthOrHeight by the smaller of
    // the two screen-to-design ratios. The root then measures the screen in design units.
    void SetContentScaleFactor(int designWidth, int designHeight,
                               ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
    // The topmost touchable object at a point of the root (null: none), and a tap on it.
    UiObject* HitTestAt(Vector2 rootPoint);
    UiObject* ClickAt(Vector2 rootPoint);

  private:
    std::vector<std::weak_ptr<UiObject>> popups_;
};

// The toolkit object a display object belongs to, walking up through the display parents.
UiObject* OwnerOf(DisplayObject* display);

}  // namespace engine::ui
