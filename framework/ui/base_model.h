// The model base: the state of one feature. Models have no enabled flag: every model runs every
// step of the module life cycle.
//
// Storage: a model may keep one object in the stored preferences under "M_" + ModelName + "_" +
// the logged-in user's id, as compact JSON. The key is formed from the session at each use, so
// after a change of user the model reads and writes that user's storage. Without a logged-in user
// the storage operations log an error and store, find and delete nothing. A subclass that
// overrides the hook Save() adds `using BaseModel::Save;` to keep Save(object) visible.
#pragma once

#include <optional>
#include <string>

#include "framework/core/prefs_util.h"
#include "framework/ui/module_refs.h"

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
    // Dispose, then Init, then OnRestart: listeners and references are taken again, never twice.
    void Restart() {
        Dispose();
        Init();
        OnRestart();
    }
    // RemoveListener, RemoveNetListener, OnDispose, ReleaseRefs.
    void Dispose();

    // Empty while nobody is logged in.
    std::string StorageKey() const;
    template <class T>
    void Save(const T& value) {
        if (std::string key = RequireStorageKey(); !key.empty()) PrefsUtil::WriteObject(key, value);
    }
    bool HasSaved() const;
    // No value when nothing (or the empty text) is stored, or the stored text does not read as T.
    template <class T>
    [[nodiscard]] std::optional<T> Load() const {
        std::string key = RequireStorageKey();
        if (key.empty()) return std::nullopt;
        return PrefsUtil::ReadObject<T>(key);
    }
    void DeleteSave();
    // Subclasses write their own state here; the base stores nothing.
    virtual void Save() {}

  protected:
    virtual void FetchRefs() { refs_.Fetch(); }
    virtual void ReleaseRefs() { refs_.Release(); }
    virtual void OnConstruct() {}
    virtual void OnInit() = 0;
    virtual void OnStartUp() {}
    virtual void OnReadData() {}
    virtual void OnStartGame() {}
    // After a restart has run Init again.
    virtual void OnRestart() {}
    virtual void OnDispose() = 0;
    virtual void AddListener() {}
    virtual void RemoveListener() {}
    virtual void AddNetListener() {}
    virtual void RemoveNetListener() {}

    const ModuleRefs& Refs() const { return refs_; }

  private:
    // The storage key, or the empty text with an error line naming the model.
    std::string RequireStorageKey() const;

    std::string modelName_;
    ModuleRefs refs_;
};

}  // namespace pelorim
