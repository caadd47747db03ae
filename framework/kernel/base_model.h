// The model base: the state of one feature. Models have no enabled flag: every model runs every
// step of the module life cycle.
#pragma once

#include <string>

#include "framework/kernel/module_refs.h"

namespace pelorim {

class BaseModel {
  public:
    BaseModel() = default;
    BaseModel(const BaseModel&) = delete;
    BaseModel& operator=(const BaseModel&) = delete;
    virtual ~BaseModel() = default;

    const std::string& ModelName() const { return modelName_; }
    void SetModelName(std::string name) { modelName_ = std::move(name); }

    void Construct() { OnConstruct(); }
    // FetchRefs, AddListener, AddNetListener, OnInit.
    void Init();
    void StartUp() { OnStartUp(); }
    void ReadData() { OnReadData(); }
    void StartGame() { OnStartGame(); }
    // Dispose, then Init: listeners and references are taken again, never twice.
    void Restart() {
        Dispose();
        Init();
    }
    // RemoveListener, RemoveNetListener, OnDispose, ReleaseRefs.
    void Dispose();

  protected:
    virtual void FetchRefs() { refs_.Fetch(); }
    virtual void ReleaseRefs() { refs_.Release(); }
    virtual void OnConstruct() {}
    virtual void OnInit() = 0;
    virtual void OnStartUp() {}
    virtual void OnReadData() {}
    virtual void OnStartGame() {}
    virtual void OnDispose() = 0;
    virtual void AddListener() {}
    virtual void RemoveListener() {}
    virtual void AddNetListener() {}
    virtual void RemoveNetListener() {}

    const ModuleRefs& Refs() const { return refs_; }

  private:
    std::string modelName_;
    ModuleRefs refs_;
};

}  // namespace pelorim
