// Managers: the interface of every manager in the global list, and its two bases, a plain object
// (`BaseMgr`) and an engine component under "[MonoManager]" (`BaseMonoMgr`).
//
// The base steps only record the flags below; none refuses a second call. An override calls the
// base step first so that the flags stay right.
//   Construct: IsDispose = false.  Init: IsInit = true.  StartUp: IsStartUp = true.
//   DisposeBefore: IsDispose = true, IsInit = false, IsStartUp = false.
//   Dispose: forgets the static instance.
#pragma once

#include "framework/core/frame_objects.h"
#include "framework/core/singleton.h"
#include "framework/core/singleton_mono.h"

namespace pelorim {

class IMgr {
  public:
    virtual ~IMgr() = default;
    virtual void Init() = 0;
    virtual void StartUp() = 0;
    virtual void DisposeBefore() = 0;
    virtual void Dispose() = 0;
};

// The flags shared by both manager bases.
class MgrFlags {
  public:
    bool IsInit() const { return isInit_; }
    bool IsStartUp() const { return isStartUp_; }
    bool IsDispose() const { return isDispose_; }

  protected:
    void MarkConstruct() { isDispose_ = false; }
    void MarkInit() { isInit_ = true; }
    void MarkStartUp() { isStartUp_ = true; }
    void MarkDisposeBefore() {
        isDispose_ = true;
        isInit_ = false;
        isStartUp_ = false;
    }

  private:
    bool isInit_ = false;
    bool isStartUp_ = false;
    bool isDispose_ = false;
};

// A plain manager: made on first `Instance`, followed at once by its `Construct`.
template <class T>
class BaseMgr : public IMgr, public MgrFlags {
  public:
    BaseMgr(const BaseMgr&) = delete;
    BaseMgr& operator=(const BaseMgr&) = delete;

    static T* Instance() {
        auto& slot = Slot();
        if (!slot) {
            slot = std::make_unique<T>();
            slot->Construct();
        }
        return slot.get();
    }
    static T* Existing() { return Slot().get(); }

    virtual void Construct() { MarkConstruct(); }
    void Init() override { MarkInit(); }
    void StartUp() override { MarkStartUp(); }
    void DisposeBefore() override { MarkDisposeBefore(); }
    // Forgets the instance; the object itself is freed at the end of the frame, so an override
    // may go on working after calling this base step.
    void Dispose() override {
        auto& slot = Slot();
        if (slot.get() == this) Retired::Keep(std::move(slot));
    }

  protected:
    BaseMgr() = default;

  private:
    struct SlotKey {};
    static std::unique_ptr<T>& Slot() { return EngineSlot<SlotKey, std::unique_ptr<T>>(); }
};

// An engine-object manager: its object, named after T, lives under "[MonoManager]" until that
// group is destroyed (by `GlobalMgr::DisposeAll`).
template <class T>
class BaseMonoMgr : public SingletonMono<T>, public IMgr, public MgrFlags {
  public:
    const char* GroupName() const override { return FrameObjectsTable::MonoManagerName; }
    void Construct() override { MarkConstruct(); }
    void Init() override { MarkInit(); }
    void StartUp() override { MarkStartUp(); }
    void DisposeBefore() override { MarkDisposeBefore(); }
    void Dispose() override { SingletonMono<T>::Dispose(); }
};

}  // namespace pelorim
