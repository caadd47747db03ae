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

class UiObject;
class UiComponent;

class DisplayObject {
  public:
    explicit DisplayObject(UiObject* owner = nullptr) : gOwner(owner) {}
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject();

    std::string name;
    // The toolkit object this display object belongs to (null for the stage and for holders).
    UiObject* gOwner;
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
    std::weak_ptr<UiObject> target;
    RelationType type;
    bool usePercent;
};

class UiObject : public std::enable_shared_from_this<UiObject> {
  public:
    UiObject();
    UiObject(const UiObject&) = delete;
    UiObject& operator=(const UiObject&) = delete;
    virtual ~UiObject();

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

    UiComponent* parent() const { return parent_; }
    DisplayObject* displayObject() const { return display_.get(); }
    // Whether the object hangs, through its parents, under the stage.
    bool onStage() const;
    const std::shared_ptr<const PackageItem>& packageItem() const { return packageItem_; }
    void set_packageItem(std::shared_ptr<const PackageItem> item) {
        packageItem_ = std::move(item);
    }

    EventListener onClick, onTouchBegin, onTouchEnd, onDrop, onRemovedFromStage;

    void AddRelation(UiObject* target, RelationType type, bool usePercent = false);
    const std::vector<Relation>& relations() const { return relations_; }

    // Scale tween on the engine's tween runner, from the current scale; it ends with the object
    // (a disposed object is no longer scaled).
    std::shared_ptr<Tween> TweenScale(Vector2 end, float duration);

    // Where the object's pivot sits in its parent: (x, y) when the pivot is the anchor, else the
    // top-left corner (x, y) plus the pivot's offset. Scaling happens about the pivot.
    Vector2 LocalToParent(Vector2 local) const;
    Vector2 ParentToLocal(Vector2 point) const;
    // Between the object's own coordinates and those of the topmost component above it (the UI
    // root for an object on the stage).
    Vector2 LocalToRoot(Vector2 local) const;
    Vector2 RootToLocal(Vector2 point) const;
    // The topmost object of the branch that takes the touch at `local` (own coordinates), or
    // null: invisible or untouchable objects and their children take none.
    virtual UiObject* HitTest(Vector2 local);
    // Asks for the drawing batches to be rebuilt; counted.
    void InvalidateBatchingState() { ++batchingInvalidations_; }
    int batchingInvalidations() const { return batchingInvalidations_; }

    // Raises the click event as a tap on the object would.
    void FireClick();
    void RemoveFromParent();
    virtual void Dispose();
    bool isDisposed() const { return disposed_; }

  protected:
    explicit UiObject(std::unique_ptr<DisplayObject> display);

  private:
    friend class UiComponent;
    UiComponent* parent_ = nullptr;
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

// A page set of a component. Changing the selected page announces the change on `onChanged`
// (with the controller as data) unless it is set quietly; an index outside the pages is refused
// with an error line.
class UiController {
  public:
    UiController(std::string name, int pageCount) : name(std::move(name)), pageCount(pageCount) {}
    std::string name;
    int pageCount;
    std::vector<std::string> pageNames;

    int selectedIndex() const { return selectedIndex_; }
    int previousIndex() const { return previousIndex_; }
    void set_selectedIndex(int index);
    void SetSelectedIndexQuietly(int index);
    EventListener onChanged;

  private:
    bool Accept(int index) const;
    int selectedIndex_ = 0;
    int previousIndex_ = -1;
};

// A timeline of a component: a duration, named labels (times on the timeline) with values, and a
// play that ends, on scaled game time, with its completion callback. A second play restarts it; a
// stop ends it and, when asked, runs the completion.
class UiTransition {
  public:
    explicit UiTransition(std::string name, float duration = 0)
        : name(std::move(name)), duration(duration) {}
    ~UiTransition();
    std::string name;
    float duration;
    // Rebuild the drawing batches in every frame while the transition plays.
    bool invalidateBatchingEveryFrame = false;

    void Play(std::function<void()> onComplete = {}, int times = 1, float delay = 0);
    void Stop(bool runCompletion = false);
    bool playing() const;
    int playCount() const { return playCount_; }

    void AddLabel(std::string label, float time) {
        labels_.push_back({std::move(label), time, {}, {}});
    }
    bool HasLabel(const std::string& label) const;
    // The time of the label, or -1 with an error line when there is none.
    float GetLabelTime(const std::string& label) const;
    void SetValue(const std::string& label, std::vector<float> values);
    // Empty when the label is unknown.
    std::vector<float> GetValue(const std::string& label) const;
    // Runs `hook` each time a play passes the label (at the label's time after the play's
    // delay); a second hook on a label replaces the first, an empty one removes it. Stopping a
    // play drops the hooks still due.
    void SetHook(const std::string& label, std::function<void()> hook);

  private:
    struct Label {
        std::string name;
        float time;
        std::vector<float> values;
        std::function<void()> hook;
    };
    std::vector<Label> labels_;
    std::shared_ptr<Tween> tween_;
    std::vector<std::shared_ptr<Tween>> hookCalls_;
    std::function<void()> onComplete_;
    int playCount_ = 0;
};

// The package data a component was built from, handed to its construct hook.
struct UiXml {
    const void* data = nullptr;  // the item's descriptor (a JSON value), for the toolkit's reader
};

class UiComponent : public UiObject {
  public:
    UiComponent() = default;
    // Children that outlive the component (held elsewhere) are left without a parent.
    ~UiComponent() override;

    UiObject* AddChild(std::shared_ptr<UiObject> child);
    UiObject* AddChildAt(std::shared_ptr<UiObject> child, int index);
    // Takes the child out (announcing its removal from the stage when it was on it); with
    // `dispose` it is disposed too. Returns the child's handle.
    std::shared_ptr<UiObject> RemoveChild(UiObject* child, bool dispose = false);
    UiObject* GetChild(const std::string& name) const;
    UiObject* GetChildAt(int index) const;
    // By index, as bindings reach their members: out of range gives null and an error line.
    UiObject* ChildAt(int index) const;
    UiController* ControllerAt(int index) const;
    UiTransition* TransitionAt(int index) const;
    int numControllers() const { return static_cast<int>(controllers_.size()); }
    int numTransitions() const { return static_cast<int>(transitions_.size()); }
    int GetChildIndex(const UiObject* child) const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<UiObject>>& children() const { return children_; }

    UiController* AddController(std::string name, int pageCount);
    UiController* GetController(const std::string& name) const;
    UiTransition* AddTransition(std::string name, float duration = 0);
    UiTransition* GetTransition(const std::string& name) const;

    // The user data of the component's package item, read once and kept.
    const std::string& GetUserData();
    bool fairyBatching = false;
    // Whether the component itself takes touches where no child does (buttons do).
    bool opaque = false;

    // Runs once, after the toolkit has built the component and its children from the package.
    virtual void OnConstruct(const UiXml& xml) {}

    UiObject* HitTest(Vector2 local) override;
    void Dispose() override;

  private:
    std::vector<std::shared_ptr<UiObject>> children_;
    std::vector<std::unique_ptr<UiController>> controllers_;
    std::vector<std::unique_ptr<UiTransition>> transitions_;
    std::string userData_;
    bool userDataRead_ = false;
};

}  // namespace engine::ui
