/*
 * Puts null checks and a few small behaviours in front of the UI toolkit, keeping no state of its
 * own. The name tests go through TouchedObject, which first asks IsTouchOnUI, while IsTouchOnlyOn
 * looks at the stage's target directly. SetDrop and SetClickScaleAnim only install handlers; their
 * work happens later, when the toolkit raises the event. Those handlers hold the component weakly,
 * because they are stored in the component's own events and a strong pointer would keep it alive
 * for good.
 */
#include "framework/components/ui_util.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/ui/ui_package.h"
#include "engine/ui/ui_stage.h"
#include "framework/components/skeleton_util.h"
#include "framework/core/framework_tables.h"

namespace pelorim {

using engine::ui::UiRoot;
using engine::ui::UiStage;

bool UIUtil::IsTouchOnUI() {
    const UiStage& stage = UiStage::inst();
    // The stage itself as target means that the touch hit no object on it, so it counts as off the
    // UI.
    return stage.touchTarget() && stage.touchTarget() != &stage;
}

UIUtil::UiObject* UIUtil::TouchedObject() {
    return IsTouchOnUI() ? UiRoot::inst().touchTarget() : nullptr;
}

bool UIUtil::IsTouchFreeOfUI(const std::vector<std::string>& names) {
    UiObject* obj = TouchedObject();
    // No touched object is a pass, so with an empty list this is true exactly when TouchedObject
    // finds nothing.
    if (!obj) return true;
    return std::find(names.begin(), names.end(), obj->name) != names.end();
}

bool UIUtil::IsTouchOnNamed(const std::string& name) {
    UiObject* obj = TouchedObject();
    return obj && obj->name == name;
}

bool UIUtil::IsTouchOnlyOn(engine::Vector2, const engine::Camera*, const engine::GameObject* obj) {
    engine::ui::DisplayObject* target = UiStage::inst().touchTarget();
    if (!target) return true;
    // A target that is not a GoWrapper casts to null and gives false, so other UI lying over the
    // object blocks the touch.
    auto* holder = dynamic_cast<engine::ui::GoWrapper*>(target);
    return holder && holder->wrapTarget() == obj;
}

engine::Vector2 UIUtil::WorldToUIPosition(const engine::GameObject* obj) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !obj) return {};
    engine::Vector3 screen = camera->WorldToScreenPoint(obj->transform()->position());
    // Screen points count y from the bottom and the UI from the top, hence the flip: on a screen
    // 1080 high, y 1000 becomes 80.
    return UiRoot::inst().GlobalToLocal(
        {screen.x, static_cast<float>(engine::Screen::height()) - screen.y});
}

void UIUtil::ShowPopup(UiObject* obj) {
    UiRoot::inst().ShowPopup(obj);
}
void UIUtil::HidePopup(UiObject* obj) {
    UiRoot::inst().HidePopup(obj);
}

void UIUtil::SetOnRemovedFromStage(UiComponent* com, engine::ui::EventCallback handler) {
    if (com) com->onRemovedFromStage.Set(std::move(handler));
}

void UIUtil::SetDrop(UiComponent* com, std::any parameter) {
    if (!com) return;
    std::weak_ptr<UiObject> target = com->weak_from_this();
    com->onDrop.Set([target, parameter = std::move(parameter)](EventContext& context) {
        // The pointer form of any_cast gives null for data of another type instead of throwing, so
        // drags that carry something else are ignored.
        auto* drop = std::any_cast<std::shared_ptr<DropAction>>(&context.data);
        if (!drop || !*drop || !(*drop)->action) return;
        // A given parameter is passed as it is. Otherwise the action receives a raw UiComponent
        // pointer, which the locked shared pointer keeps valid during the call; if the component
        // is gone, the action does not run.
        if (parameter.has_value()) {
            (*drop)->action(parameter);
        } else if (auto com = std::dynamic_pointer_cast<UiComponent>(target.lock())) {
            (*drop)->action(std::any(com.get()));
        }
    });
}

void UIUtil::SetClickScaleAnim(UiComponent* com, float factor) {
    // The release handler divides by the factor, so 0 could not be undone.
    if (!com || factor == 0) return;
    std::weak_ptr<UiObject> weak = com->weak_from_this();
    com->onTouchBegin.Set([weak, factor](EventContext& context) {
        auto com = weak.lock();
        if (!com) return;
        // Monitoring brings the touch end to this component even when the finger has left it, and
        // also marks the press for the end handler.
        UiStage::inst().AddTouchMonitor(context.inputEvent.touchId, com.get());
        com->SetScale(com->scaleX() * factor, com->scaleY() * factor);
    });
    com->onTouchEnd.Set([weak, factor](EventContext&) {
        auto com = weak.lock();
        // Without a monitored press there is nothing to undo, and dividing anyway would enlarge
        // the component. A full press with factor 0.9 takes a scale of 1 to 0.9, then 0.9 / 0.9
        // back to 1.
        if (!com || !UiStage::inst().IsTouchMonitoring(com.get())) return;
        UiStage::inst().RemoveTouchMonitor(com.get());
        com->SetScale(com->scaleX() / factor, com->scaleY() / factor);
    });
}

std::shared_ptr<engine::Tween> UIUtil::PlayPopIn(UiObject* obj) {
    if (!obj) return nullptr;
    // The start scale is set at once, so the object is already small before the tween's first
    // step.
    obj->SetScale(PopInScale, PopInScale);
    auto tween = obj->TweenScale({1, 1}, PopInSeconds);
    // OutBack runs a little past the target before settling, so the scale briefly exceeds 1.
    tween->SetEase(engine::Ease::OutBack);
    return tween;
}

std::shared_ptr<engine::Tween> UIUtil::SetIgnoreTimeScale(
    const std::shared_ptr<engine::Tween>& tween, bool ignore) {
    if (tween) tween->SetUpdate(ignore);
    return tween;
}

void UIUtil::SetBatchEveryFrame(engine::ui::UiTransition* transition) {
    if (transition) transition->invalidateBatchingEveryFrame = true;
}

void UIUtil::InvalidateBatching(UiObject* obj) {
    if (obj) obj->InvalidateBatchingState();
}

void UIUtil::PlayButtonSound() {
    const auto& config = engine::ui::ToolkitConfig::Get();
    // Both the sound and its native clip can be absent; either case is silence, not an error.
    if (!config.buttonSound || !config.buttonSound->nativeClip) return;
    UiStage::inst().PlayOneShotSound(config.buttonSound->nativeClip, config.buttonSoundVolumeScale);
}

void UIUtil::SetColor(engine::ui::UiImage* image, engine::Color color) {
    if (image) image->color = color;
}

void UIUtil::SetColor(engine::ui::UiTextField* text, engine::Color color) {
    if (text) text->color = color;
}

void UIUtil::SetAlpha(UiObject* obj, float alpha) {
    if (obj) obj->set_alpha(alpha);
}

void UIUtil::AddRelation(UiObject* obj, UiObject* target, engine::ui::RelationType type,
                         bool usePercent) {
    if (obj) obj->AddRelation(target, type, usePercent);
}

void UIUtil::ClearRelatedController(engine::ui::UiButton* button) {
    if (button) button->set_relatedController(nullptr);
}

void UIUtil::HostObject(engine::ui::UiGraph* graph, engine::GameObject* obj) {
    if (!graph || !obj) return;
    // The graph takes ownership of the wrapper, which stands for the object inside the UI and is
    // what IsTouchOnlyOn looks for.
    graph->SetNativeObject(std::make_unique<engine::ui::GoWrapper>(obj));
    obj->transform()->set_localScale(VectorConst::OneHundred);
}

void UIUtil::HostSkeleton(engine::ui::UiGraph* graph, engine::SkeletonComponent* skeleton,
                          const std::string& animation) {
    if (!graph || !skeleton) return;
    // Hosted first, then played once without looping.
    HostObject(graph, skeleton->gameObject());
    SkeletonUtil::Play(skeleton, animation, false);
}

std::string UIUtil::GetItemUrl(const std::string& packageName, const std::string& resName) {
    return engine::ui::UiPackage::GetItemURL(packageName, resName);
}

std::string UIUtil::LoadItem(engine::ui::UiLoader* loader, const std::string& packageName,
                             const std::string& resName) {
    std::string url = GetItemUrl(packageName, resName);
    // An unknown item leaves the loader's current content in place; the caller can tell by the
    // empty result.
    if (loader && !url.empty()) loader->set_url(url);
    return url;
}

std::string UIUtil::GetUserData(UiComponent* com) {
    return com ? com->GetUserData() : std::string();
}

UIUtil::UiObject* UIUtil::GetChild(const UiComponent* com, const std::string& name) {
    return com ? com->GetChild(name) : nullptr;
}

engine::ui::UiController* UIUtil::GetController(const UiComponent* com, const std::string& name) {
    return com ? com->GetController(name) : nullptr;
}

engine::ui::UiTransition* UIUtil::GetTransition(const UiComponent* com, const std::string& name) {
    return com ? com->GetTransition(name) : nullptr;
}

}  // namespace pelorim
