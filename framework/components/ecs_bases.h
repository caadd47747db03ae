// Bases reserved for an entity-component-system layer and for engine components that carry an
// entity. They hold their fields and give every hook an empty default, so that game code can
// build on the names and the hook order without the bases doing anything themselves.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/object.h"

namespace pelorim {

class IECSComponent {
  public:
    virtual ~IECSComponent() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

class BaseECSComponent : public IECSComponent {
  public:
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }

  private:
    bool enabled_ = false;
};

// An entity record: its id and one more number, both 0 when made.
class BaseECSEntity {
  public:
    virtual ~BaseECSEntity() = default;
    virtual void Init() {}
    virtual void Dispose() {}

    uint32_t id = 0;
    int32_t value = 0;
};

// The same record as a component of the system layer, for entities set up later.
class BaseECSEntityDelay : public BaseECSComponent {
  public:
    virtual void Init() {}
    virtual void Dispose() {}

    uint32_t id = 0;
    int32_t value = 0;
};

class ECSComponentLink : public BaseECSComponent {
  public:
    virtual void Dispose() {}

    std::shared_ptr<BaseECSEntityDelay> entity;
};

class BaseMonoComponent : public engine::Component {
  public:
    virtual void Dispose() {}

    BaseECSEntity baseEntity;
};

class BaseMonoComponentDelay : public engine::Component {
  public:
    virtual void Dispose() {}

    BaseECSEntityDelay baseEntity;
};

class BaseECSWorld;

class BaseECSSystem {
  public:
    BaseECSSystem() = default;
    explicit BaseECSSystem(BaseECSWorld* baseWorld) : baseWorld_(baseWorld) {}
    virtual ~BaseECSSystem() = default;
    BaseECSSystem(const BaseECSSystem&) = delete;
    BaseECSSystem& operator=(const BaseECSSystem&) = delete;

    virtual void Init() = 0;
    virtual void Dispose() {}
    virtual void Tick() {}
    virtual void LateTick() {}
    virtual void FixedTick() {}

    BaseECSWorld* baseWorld() const { return baseWorld_.get(); }

  private:
    engine::Ref<BaseECSWorld> baseWorld_;
};

// The world component: the engine's hooks on it (made, first run, destroyed, each frame, after
// each frame, each physics step) are left to subclasses.
class BaseECSWorld : public engine::Component {
  public:
    void Awake() override {}
    void Start() override {}
    void OnDestroy() override {}
    void Update() override {}
    void LateUpdate() override {}
    void FixedUpdate() override {}
};

}  // namespace pelorim
