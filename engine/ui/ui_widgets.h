// The toolkit's widgets: buttons, labels, progress bars, lists, text fields (plain, rich and
// input), images, loaders (show a package item by URL), graphs (shapes that can host a native
// display object), groups, holders of engine objects and windows.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/ui/ui_object.h"

namespace engine {
struct Sprite;
}

namespace engine::ui {

// A button takes touches over its whole area. While pressed with the "scale" effect it shrinks
// to its factor about its pivot and comes back when the touch ends.
class UiButton : public UiComponent {
  public:
    UiButton();
    std::string title;
    std::string icon;
    bool selected = false;
    // Drawn in grey, as a button that cannot be used now.
    bool grayed = false;
    UiController* relatedController() const { return relatedController_; }
    // Setting none also clears the related page.
    void set_relatedController(UiController* c);
    const std::string& relatedPageId() const { return relatedPageId_; }
    void set_relatedPageId(std::string id) { relatedPageId_ = std::move(id); }
    // The pressed look: "scale" with its factor, or none.
    std::string downEffect;
    float downEffectValue = 0.8f;

    bool isPressed() const { return pressed_; }

  private:
    UiController* relatedController_ = nullptr;
    std::string relatedPageId_;
    bool pressed_ = false;
    Vector2 scaleBeforePress_{1, 1};
};

// A component with a title and an icon.
class UiLabel : public UiComponent {
  public:
    std::string title;
    std::string icon;
};

// A bar between `min` and `max`. The tweened value moves over game time and ends at its target.
class UiProgressBar : public UiComponent {
  public:
    ~UiProgressBar() override;
    double min = 0;
    double max = 100;
    double value() const { return value_; }
    void set_value(double v);
    std::shared_ptr<Tween> TweenValue(double target, float duration);

  private:
    double value_ = 0;
    std::shared_ptr<Tween> tween_;
};

// A list whose items are made from `defaultItem` (an item URL, so a class registered for that
// item is made) and filled by `itemRenderer` with their index whenever the count is set.
class UiList : public UiComponent {
  public:
    using ItemRenderer = std::function<void(int index, UiObject* item)>;
    std::string defaultItem;
    ItemRenderer itemRenderer;
    int numItems() const { return numChildren(); }
    // Adds or removes items at the end, then renders every item.
    void set_numItems(int count);
    // A virtual list renders its rows on demand from the item count; this stand-in keeps one
    // item per row and renders them all.
    void SetVirtual() { isVirtual_ = true; }
    bool isVirtual() const { return isVirtual_; }
    // The vertical scroll position in list units, never below 0.
    float scrollPosY() const { return scrollPosY_; }
    void SetScrollPosY(float y) { scrollPosY_ = y > 0 ? y : 0; }
    // An item of the URL (the default item when empty) appended to the list; null for an
    // unknown URL.
    UiObject* AddItemFromPool(const std::string& url = {});
    void RemoveChildrenToPool();
    void RefreshVirtualList();

  private:
    bool isVirtual_ = false;
    float scrollPosY_ = 0;
};

class UiImage : public UiObject {
  public:
    Color color = Color::white();
};

class UiTextField : public UiObject {
  public:
    std::string text;
    Color color = Color::black();
    std::string font;
    int fontSize = 24;
};

class UiRichTextField : public UiTextField {};

// An editable field: typing goes through `SetInput`, which raises `onChanged`.
class UiTextInput : public UiTextField {
  public:
    std::string promptText;
    int maxLength = 0;  // 0: no limit
    bool editable = true;
    EventListener onChanged, onSubmit;
    // The text as typed (cut to maxLength); ignored while not editable. The caret goes to the
    // end of what was typed.
    void SetInput(const std::string& typed);
    // Takes the keyboard focus from whatever held it.
    void RequestFocus();
    bool focused() const;
    // The caret's place, in bytes of `text` (0 to its length).
    int caretPosition() const;
    void set_caretPosition(int position) { caret_ = position < 0 ? 0 : position; }

  private:
    int caret_ = 0;
};

// A group bounds some of its siblings; it holds no children of its own.
class UiGroup : public UiObject {};

class UiLoader : public UiObject {
  public:
    const std::string& url() const { return url_; }
    // Loads the item of that URL; the content is none when the URL names no item.
    void set_url(std::string url);
    UiObject* content() const { return content_.get(); }
    // A picture shown in place of a package item (set by code, not by the package).
    std::shared_ptr<const Sprite> texture;

  private:
    std::string url_;
    std::shared_ptr<UiObject> content_;
};

// Hosts an engine object in the UI.
class GoWrapper : public DisplayObject {
  public:
    GoWrapper() = default;
    explicit GoWrapper(GameObject* target) { SetWrapTarget(target); }
    void SetWrapTarget(GameObject* target) { target_ = Ref<GameObject>(target); }
    GameObject* wrapTarget() const { return target_.get(); }

  private:
    Ref<GameObject> target_;
};

class UiGraph : public UiObject {
  public:
    void DrawRect(float w, float h, float lineSize, Color lineColor, Color fillColor);
    float lineSize() const { return lineSize_; }
    Color lineColor() const { return lineColor_; }
    Color color() const { return fillColor_; }
    void set_color(Color c) { fillColor_ = c; }
    bool isFilledRect() const { return filled_; }
    // Shows a native display object inside the graph, releasing the one it showed before.
    void SetNativeObject(std::unique_ptr<DisplayObject> native);
    DisplayObject* nativeObject() const { return native_.get(); }

  private:
    std::unique_ptr<DisplayObject> native_;
    float lineSize_ = 1;
    Color lineColor_ = Color::black();
    Color fillColor_ = Color::white();
    bool filled_ = false;
};

// A window on the root: its content pane is the component it shows.
class UiWindow : public UiComponent {
  public:
    void set_contentPane(std::shared_ptr<UiComponent> pane);
    UiComponent* contentPane() const { return contentPane_.get(); }
    void Show();
    void Hide();
    bool isShowing() const { return parent() != nullptr; }
    int sortingOrder = 0;

  private:
    std::shared_ptr<UiComponent> contentPane_;
};

}  // namespace engine::ui
