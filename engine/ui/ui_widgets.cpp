/*
 * Implements the widgets' behaviour on top of the package, stage and tween code. Lists and loaders
 * create their content from item URLs through `UiPackage`, text inputs share the stage's single
 * focus, and windows ask the root to place or remove them. Button presses and bar tweens run later
 * through callbacks, so both keep state that must be restored or cancelled.
 */
#include "engine/ui/ui_widgets.h"

#include "engine/debug.h"
#include "engine/tween.h"
#include "engine/ui/ui_package.h"
#include "engine/ui/ui_stage.h"

namespace engine::ui {

UiButton::UiButton() {
    opaque = true;
    onTouchBegin.Add(this, [this](EventContext&) {
        // A second begin while pressed must not save the shrunken scale: from 1 with factor 0.8,
        // it would store 0.8 and the button would stay small.
        if (pressed_ || downEffect != "scale") return;
        pressed_ = true;
        scaleBeforePress_ = scale();
        SetScale(scaleBeforePress_.x * downEffectValue, scaleBeforePress_.y * downEffectValue);
    });
    onTouchEnd.Add(this, [this](EventContext&) {
        // Tests only the pressed flag, so the scale returns even if `downEffect` changed during
        // the press.
        if (!pressed_) return;
        pressed_ = false;
        SetScale(scaleBeforePress_.x, scaleBeforePress_.y);
    });
}

// The caller may still hold the tween, whose getter uses a raw pointer to this bar, so it is
// stopped here.
UiProgressBar::~UiProgressBar() {
    if (tween_) tween_->Kill(false);
}

// Stops a running tween first, or its next step would overwrite the new value. The value is not
// clamped to `min` and `max`.
void UiProgressBar::set_value(double v) {
    if (tween_) {
        tween_->Kill(false);
        tween_.reset();
    }
    value_ = v;
}

std::shared_ptr<Tween> UiProgressBar::TweenValue(double target, float duration) {
    if (tween_) tween_->Kill(false);
    std::weak_ptr<UiObject> self = weak_from_this();
    auto* bar = this;
    tween_ = Tweens::To([bar] { return static_cast<float>(bar->value_); },
                        [self, bar](float v) {
                            if (auto o = self.lock(); o && !o->isDisposed()) bar->value_ = v;
                        },
                        static_cast<float>(target), duration);
    // The steps run in float; the end stores the double target itself, so 0.1 is not left as its
    // float approximation.
    tween_->OnComplete([self, bar, target] {
        if (auto o = self.lock()) {
            bar->value_ = target;
            bar->tween_.reset();
        }
    });
    return tween_;
}

void UiList::set_numItems(int count) {
    if (count < 0) count = 0;
    while (numChildren() > count) RemoveChild(GetChildAt(numChildren() - 1), true);
    while (numChildren() < count)
        if (!AddItemFromPool()) break;
    RefreshVirtualList();
}

// Creates a new object at each call; no removed item is reused.
UiObject* UiList::AddItemFromPool(const std::string& url) {
    auto item = UiPackage::CreateObjectFromURL(url.empty() ? defaultItem : url);
    if (!item) {
        Debug::LogError("[UiList]Unknown item " + (url.empty() ? defaultItem : url) + " in " +
                        name);
        return nullptr;
    }
    return AddChild(std::move(item));
}

void UiList::RemoveChildrenToPool() {
    while (numChildren() > 0) RemoveChild(GetChildAt(numChildren() - 1), true);
}

// Runs whether or not the list is virtual, and does nothing without a renderer.
void UiList::RefreshVirtualList() {
    if (!itemRenderer) return;
    // A renderer may change the list; walk what is there at each step.
    for (int i = 0; i < numChildren(); ++i) itemRenderer(i, GetChildAt(i));
}

void UiTextInput::SetInput(const std::string& typed) {
    if (!editable) return;
    // The limit counts bytes: with `maxLength` 5, "abcdefg" becomes "abcde" and the caret goes to
    // 5. Listeners are called after both are set, even if the text is unchanged.
    text = maxLength > 0 && static_cast<int>(typed.size()) > maxLength
               ? typed.substr(0, static_cast<size_t>(maxLength))
               : typed;
    caret_ = static_cast<int>(text.size());
    EventContext context;
    context.sender = this;
    onChanged.Call(context);
}

void UiTextInput::RequestFocus() {
    UiStage::inst().SetFocus(this);
}

bool UiTextInput::focused() const {
    return UiStage::inst().focus() == this;
}

int UiTextInput::caretPosition() const {
    const int length = static_cast<int>(text.size());
    // Clamped on reading, since `text` is public and can shrink later: a caret at 5 in "abc" reads
    // as 3.
    return caret_ < length ? caret_ : length;
}

void UiButton::set_relatedController(UiController* c) {
    relatedController_ = c;
    if (!c) relatedPageId_.clear();
}

void UiLoader::set_url(std::string url) {
    // Setting the same URL again keeps the present content, even if that is none; the item is not
    // looked up anew.
    if (url == url_) return;
    url_ = std::move(url);
    content_ = url_.empty() ? nullptr : UiPackage::CreateObjectFromURL(url_);
}

void UiGraph::DrawRect(float w, float h, float lineSize, Color lineColor, Color fillColor) {
    SetSize(w, h);
    lineSize_ = lineSize;
    lineColor_ = lineColor;
    fillColor_ = fillColor;
    filled_ = true;
}

void UiGraph::SetNativeObject(std::unique_ptr<DisplayObject> native) {
    native_ = std::move(native);
    // The graph keeps ownership; the display parent gets only a raw pointer.
    if (native_) displayObject()->AddChild(native_.get());
}

void UiWindow::set_contentPane(std::shared_ptr<UiComponent> pane) {
    // The old pane leaves the window while `contentPane_` still owns it.
    if (contentPane_) RemoveChild(contentPane_.get());
    contentPane_ = std::move(pane);
    if (contentPane_) AddChild(contentPane_);
}

void UiWindow::Show() {
    UiRoot::inst().ShowWindow(this);
}
void UiWindow::Hide() {
    UiRoot::inst().HideWindow(this);
}

}  // namespace engine::ui
