// The object tree of the UI toolkit stand-in: display objects (what the stage draws and hits),
// toolkit objects that own one display object each, and components that hold children, page
// controllers and transitions. Nothing is drawn; positions, scales, visibility and events are
// kept so that game code and tests can read them back.
//
// Ownership: a component owns its children (shared handles); a toolkit object owns its display
// object. Removing a child from a component unlinks its display object as well. A disposed
// object leaves its parent and drops its children.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ui/ui_events.h"

namespace engine {
class Tween;
}

namespace engine::ui {

class GObject;
class GComponent;

class DisplayObject {
  public:
    explicit DisplayObject(GObject* owner = nullptr) : gOwner(owner) {}
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject();

    std::string name;
    // The toolkit object this display object belongs to (null for the stage and for holders).
    GObject* gOwner;
    bool visible = true;
    bool touchable = true;

    DisplayObject* parent() const { return parent_; }
    const std::vector<DisplayObject*>& children() const { return children_; }
    void AddChild(DisplayObject* child) { AddChildAt(child, static_cast<int>(children_.size())); }
    void AddChildAt(DisplayObject* child, int index);
    void RemoveChild(DisplayObject* child);
    virtual bool isStage() const { return false; }

  private:
    DisplayObject* parent_ = nullptr;
    std::vector<DisplayObject*> children_;
};

// A package item a component was made from.
struct PackageItem {
    std::string packageName;
    std::string id;
    std::string name;
    std::string userData;
};

enum class RelationType {
    Left_Left,
    Left_Center,
    Left_Right,
    Center_Center,
    Right_Left,
    Right_Center,
    Right_Right,
    Top_Top,
    Top_Middle,
    Top_Bottom,
    Middle_Middle,
    Bottom_Top,
    Bottom_Middle,
    Bottom_Bottom,
    Width,
    Height,
    Size,
};

struct Relation {
    std::weak_ptr<GObject> target;
    RelationType type;
    bool usePercent;
};

class GObject : public std::enable_shared_from_this<GObject> {
  public:
    GObject();
    GObject(const GObject&) = delete;
    GObject& operator=(const GObject&) = delete;
    virtual ~GObject();

    std::string name;
    std::string id;

    float x() const { return x_; }
    float y() const { return y_; }
    void SetXY(float x, float y) {
        x_ = x;
        y_ = y;
    }
    float width() const { return width_; }
    float height() const { return height_; }
    void SetSize(float w, float h) {
        width_ = w;
        height_ = h;
    }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    Vector2 scale() const { return {scaleX_, scaleY_}; }
    void SetScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    Vector2 pivot() const { return pivot_; }
    bool pivotAsAnchor() const { return pivotAsAnchor_; }
    void SetPivot(float px, float py, bool asAnchor = false) {
        pivot_ = {px, py};
        pivotAsAnchor_ = asAnchor;
    }
    float alpha() const { return alpha_; }
    void set_alpha(float a) { alpha_ = a; }
    bool visible() const { return visible_; }
    void set_visible(bool on);
    bool touchable() const { return touchable_; }
    void set_touchable(bool on);

    GComponent* parent() const { return parent_; }
    DisplayObject* displayObject() const { return display_.get(); }
    // Whether the object hangs, through its parents, under the stage.
    bool onStage() const;
    const std::shared_ptr<const PackageItem>& packageItem() const { return packageItem_; }
    void set_packageItem(std::shared_ptr<const PackageItem> item) {
        packageItem_ = std::move(item);
    }

    EventListener onClick, onTouchBegin, onTouchEnd, onDrop, onRemovedFromStage;

    void AddRelation(GObject* target, RelationType type, bool usePercent = false);
    const std::vector<Relation>& relations() const { return relations_; }

    // Scale tween on the engine's tween runner; it ends with the object.
    std::shared_ptr<Tween> TweenScale(Vector2 end, float duration);
    // Asks for the drawing batches to be rebuilt; counted.
    void InvalidateBatchingState() { ++batchingInvalidations_; }
    int batchingInvalidations() const { return batchingInvalidations_; }

    // Raises the click event as a tap on the object would.
    void FireClick();
    void RemoveFromParent();
    virtual void Dispose();
    bool isDisposed() const { return disposed_; }

  protected:
    explicit GObject(std::unique_ptr<DisplayObject> display);

  private:
    friend class GComponent;
    GComponent* parent_ = nullptr;
    std::unique_ptr<DisplayObject> display_;
    std::shared_ptr<const PackageItem> packageItem_;
    std::vector<Relation> relations_;
    float x_ = 0, y_ = 0, width_ = 100, height_ = 100;
    float scaleX_ = 1, scaleY_ = 1, alpha_ = 1;
    Vector2 pivot_;
    bool pivotAsAnchor_ = false;
    bool visible_ = true, touchable_ = true;
    bool disposed_ = false;
    int batchingInvalidations_ = 0;
};

class Controller {
  public:
    Controller(std::string name, int pageCount) : name(std::move(name)), pageCount(pageCount) {}
    std::string name;
    int pageCount;
    int selectedIndex = 0;
};

class Transition {
  public:
    explicit Transition(std::string name) : name(std::move(name)) {}
    std::string name;
    // Rebuild the drawing batches in every frame while the transition plays.
    bool invalidateBatchingEveryFrame = false;
};

class GComponent : public GObject {
  public:
    GComponent() = default;
    // Children that outlive the component (held elsewhere) are left without a parent.
    ~GComponent() override;

    GObject* AddChild(std::shared_ptr<GObject> child);
    GObject* AddChildAt(std::shared_ptr<GObject> child, int index);
    // Takes the child out (announcing its removal from the stage when it was on it); with
    // `dispose` it is disposed too. Returns the child's handle.
    std::shared_ptr<GObject> RemoveChild(GObject* child, bool dispose = false);
    GObject* GetChild(const std::string& name) const;
    GObject* GetChildAt(int index) const;
    int GetChildIndex(const GObject* child) const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<GObject>>& children() const { return children_; }

    Controller* AddController(std::string name, int pageCount);
    Controller* GetController(const std::string& name) const;
    Transition* AddTransition(std::string name);
    Transition* GetTransition(const std::string& name) const;

    // The user data of the component's package item, read once and kept.
    const std::string& GetUserData();
    bool fairyBatching = false;

    void Dispose() override;

  private:
    std::vector<std::shared_ptr<GObject>> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<std::unique_ptr<Transition>> transitions_;
    std::string userData_;
    bool userDataRead_ = false;
};

}  // namespace engine::ui
