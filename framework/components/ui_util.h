// UIUtil: one-line helpers over the UI toolkit, and the few with logic of their own: whether the
// current touch is over the UI, a press-scale animation, drop targets, a pop-in animation and
// hosting engine objects inside toolkit shapes. Null arguments are ignored (getters answer
// none). Main thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton.h"
#include "engine/tween.h"
#include "engine/ui/ui_object.h"
#include "engine/ui/ui_widgets.h"

namespace engine {
class Camera;
}

namespace pelorim {

// What a drag source puts as the data of a drag; drop targets made with `UIUtil::SetDrop` run it.
class DropAction {
  public:
    using Action = std::function<void(const std::any&)>;
    explicit DropAction(Action action) : action(std::move(action)) {}
    Action action;
};

class UIUtil {
  public:
    using UiObject = engine::ui::UiObject;
    using UiComponent = engine::ui::UiComponent;
    using EventContext = engine::ui::EventContext;

    static constexpr float DefaultPressFactor = 0.9f;
    static constexpr float PopInScale = 0.9f;
    static constexpr float PopInSeconds = 0.3f;

    // Touch tests.
    static bool IsTouchOnUI();
    // True when the touch is not on a toolkit object, or that object's name is one of `names`.
    static bool IsTouchFreeOfUI(const std::vector<std::string>& names = {});
    static bool IsTouchOnNamed(const std::string& name);
    // True when nothing is touched or the touch is on a holder of exactly `obj`; the position
    // and the camera are not used.
    static bool IsTouchOnlyOn(engine::Vector2 screenPosition, const engine::Camera* camera,
                              const engine::GameObject* obj);

    // The object's world position as a point of the UI root (origin at the top left); the origin
    // when there is no main camera.
    static engine::Vector2 WorldToUIPosition(const engine::GameObject* obj);

    // Popups.
    static void ShowPopup(UiObject* obj);
    static void HidePopup(UiObject* obj);

    // Handlers ("set": each replaces every handler the event had).
    static void SetOnRemovedFromStage(UiComponent* com, engine::ui::EventCallback handler);
    // On a drop of a `DropAction`, runs it with `parameter`, or with the component when none.
    static void SetDrop(UiComponent* com, std::any parameter = {});
    // Shrinks the component by the factor while pressed, also when released outside it.
    static void SetClickScaleAnim(UiComponent* com, float factor = DefaultPressFactor);
    static void StopPropagation(EventContext& context) { context.StopPropagation(); }
    static UiObject* GetSender(const EventContext& context) { return context.sender; }

    // Animations and look.
    static std::shared_ptr<engine::Tween> PlayPopIn(UiObject* obj);
    static std::shared_ptr<engine::Tween> SetIgnoreTimeScale(
        const std::shared_ptr<engine::Tween>& tween, bool ignore);
    static void SetBatchEveryFrame(engine::ui::UiTransition* transition);
    static void InvalidateBatching(UiObject* obj);
    static void PlayButtonSound();
    static void SetColor(engine::ui::UiImage* image, engine::Color color);
    static void SetColor(engine::ui::UiTextField* text, engine::Color color);
    static void SetAlpha(UiObject* obj, float alpha);
    static void AddRelation(UiObject* obj, UiObject* target, engine::ui::RelationType type,
                            bool usePercent = false);
    static void ClearRelatedController(engine::ui::UiButton* button);

    // Engine objects inside the UI.
    static void HostObject(engine::ui::UiGraph* graph, engine::GameObject* obj);
    static void HostSkeleton(engine::ui::UiGraph* graph, engine::SkeletonComponent* skeleton,
                             const std::string& animation);

    // Package items and lookups.
    static std::string GetItemUrl(const std::string& packageName, const std::string& resName);
    // Loads the item into the loader when it has a URL; returns the URL (empty: unknown).
    static std::string LoadItem(engine::ui::UiLoader* loader, const std::string& packageName,
                                const std::string& resName);
    static std::string GetUserData(UiComponent* com);
    static UiObject* GetChild(const UiComponent* com, const std::string& name);
    static engine::ui::UiController* GetController(const UiComponent* com, const std::string& name);
    static engine::ui::UiTransition* GetTransition(const UiComponent* com, const std::string& name);

  private:
    static UiObject* TouchedObject();
};

}  // namespace pelorim
