// Box colliders for hit tests: a 2D box in the object's x-y plane and a 3D box. Their world
// bounds follow the transform (position, rotation and scale).
#pragma once

#include "engine/geometry.h"
#include "engine/object.h"

namespace engine {

class Collider : public Component {
  public:
    // The box in world space that holds the collider.
    virtual Bounds bounds() const = 0;
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool on) { isTrigger_ = on; }

  private:
    bool isTrigger_ = false;
};

class BoxCollider2D : public Collider {
  public:
    // Takes the size of the object's sprite when it has one, like a collider dropped on a sprite.
    void Awake() override;
    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 o) { offset_ = o; }
    Vector2 size() const { return size_; }
    void set_size(Vector2 s) { size_ = s; }
    Bounds bounds() const override;
    // Whether the world point lies inside the box's x-y extent.
    bool OverlapPoint(Vector2 world) const;

  private:
    Vector2 offset_;
    Vector2 size_{1, 1};
};

class BoxCollider : public Collider {
  public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 c) { center_ = c; }
    Vector3 size() const { return size_; }
    void set_size(Vector3 s) { size_ = s; }
    Bounds bounds() const override;

  private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

// The box through the transform: the world box around the eight corners of a local box.
Bounds TransformBounds(const Transform& t, const Bounds& local);

}  // namespace engine
