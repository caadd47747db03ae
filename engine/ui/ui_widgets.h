// The toolkit's widgets as far as the framework uses them: buttons, images, text fields,
// loaders (show a package item by URL), graphs (shapes that can host a native display object),
// holders of engine objects and windows.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/ui/ui_object.h"

namespace engine::ui {

class GButton : public GComponent {
  public:
    std::string title;
    Controller* relatedController() const { return relatedController_; }
    // Setting none also clears the related page.
    void set_relatedController(Controller* c);
    const std::string& relatedPageId() const { return relatedPageId_; }
    void set_relatedPageId(std::string id) { relatedPageId_ = std::move(id); }
    // The pressed look: "scale" with its factor, or none.
    std::string downEffect;
    float downEffectValue = 0.8f;

  private:
    Controller* relatedController_ = nullptr;
    std::string relatedPageId_;
};

class GImage : public GObject {
  public:
    Color color = Color::white();
};

class GTextField : public GObject {
  public:
    std::string text;
    Color color = Color::black();
};

class GLoader : public GObject {
  public:
    const std::string& url() const { return url_; }
    // Loads the item of that URL; the content is none when the URL names no item.
    void set_url(std::string url);
    GObject* content() const { return content_.get(); }

  private:
    std::string url_;
    std::shared_ptr<GObject> content_;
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

class GGraph : public GObject {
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
class Window : public GComponent {
  public:
    void set_contentPane(std::shared_ptr<GComponent> pane);
    GComponent* contentPane() const { return contentPane_.get(); }
    void Show();
    void Hide();
    bool isShowing() const { return parent() != nullptr; }
    int sortingOrder = 0;

  private:
    std::shared_ptr<GComponent> contentPane_;
};

}  // namespace engine::ui
