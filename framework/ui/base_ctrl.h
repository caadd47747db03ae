// The controller base: logic that reacts to messages. The module manager drives every controller
// through Construct, Init, StartUp, ReadData, StartGame and Dispose; a disabled controller skips
// every step but ReadData.
#pragma once

#include <string>

#include "framework/core/subscription.h"
#include "framework/ui/module_refs.h"

namespace pelorim {

class BaseCtrl {
  public:
    BaseCtrl() = default;
    BaseCtrl(const BaseCtrl&) = delete;
    BaseCtrl& operator=(const BaseCtrl&) = delete;
    virtual ~BaseCtrl() = default;

    const std::string& ModuleName() const { return moduleName_; }
    void SetModuleName(std::string name) { moduleName_ = std::move(name); }
    bool IsEnable() const { return isEnable_; }
    void SetIsEnable(bool on) { isEnable_ = on; }
    bool IsConstructed() const { return isConstructed_; }
    void SetIsConstructed(bool on) { isConstructed_ = on; }

    // OnConstruct, then IsConstructed = true.
    void Construct();
    // FetchRefs, AddListener, AddNetListener, OnInit.
    virtual void Init();
    virtual void StartUp();
    // Reaches OnReadData whether enabled or not.
    void ReadData();
    virtual void StartGame();
    // RemoveListener, RemoveNetListener, the subscriptions' end, OnDispose, ReleaseRefs, then
    // IsConstructed = false.
    virtual void Dispose();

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
    // Listeners held for the controller's life (added from AddListener and AddNetListener); they
    // end with Dispose, or with the controller, so a gone controller is never reached.
    SubscriptionList& Subscriptions() { return subs_; }

  private:
    std::string moduleName_;
    bool isEnable_ = true;
    bool isConstructed_ = false;
    ModuleRefs refs_;
    SubscriptionList subs_;
};

}  // namespace pelorim
