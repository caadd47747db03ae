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

class Window;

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

class Stage : public DisplayObject {
  public:
    static Stage& inst();
    bool isStage() const override { return true; }

    // The display object under the current touch (null: none).
    DisplayObject* touchTarget() const { return touchTarget_; }
    void SetTouchTarget(DisplayObject* target) { touchTarget_ = target; }
    void BeginTouch(int touchId, DisplayObject* target);
    void EndTouch(int touchId, DisplayObject* target);
    void AddTouchMonitor(int touchId, GObject* target);
    void RemoveTouchMonitor(GObject* target);
    bool IsTouchMonitoring(const GObject* target) const;
    // Drops drag data onto an object.
    void Drop(GObject* target, std::any data);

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
        std::weak_ptr<GObject> target;
    };
    void Bubble(DisplayObject* from, EventListener GObject::*event, int touchId,
                std::vector<GObject*>* reached);

    DisplayObject* touchTarget_ = nullptr;
    std::vector<Monitor> monitors_;
    float soundVolume_ = 1;
    Ref<AudioSource> audio_;
};

class GRoot : public GComponent {
  public:
    static GRoot& inst();
    // Shows an object as a popup on the root.
    void ShowPopup(GObject* popup);
    void HidePopup(GObject* popup);
    bool IsPopupShowing(const GObject* popup) const;
    void ShowWindow(Window* window);
    void HideWindow(Window* window);
    // The toolkit object under the current touch (null: none).
    GObject* touchTarget() const;
    // Screen point to root coordinates.
    Vector2 GlobalToLocal(Vector2 screen) const;
    // Root coordinates to a screen point.
    Vector2 LocalToGlobal(Vector2 local) const;
    float contentScaleFactor = 1;

  private:
    std::vector<std::weak_ptr<GObject>> popups_;
};

// The toolkit object a display object belongs to, walking up through the display parents.
GObject* OwnerOf(DisplayObject* display);

}  // namespace engine::ui
