// The table model: one singleton per table class (TModel) with its row class (TVO). It asks the
// loader for its rows, indexes them by id, by string key and by static key, keeps the raw rows by
// key when the table looks columns up by name, fills its static settings and reports to the
// configuration manager.
//
// Lookups never throw: a missing row logs an error line naming the table and the argument and
// gives null (0 for the id and index queries, the empty text for texts). Rows are shared and
// read-only once indexed. A later row with the same id, key or static key wins in its index;
// both stay in the row list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/app_const.h"
#include "framework/core/log_util.h"
#include "framework/core/math_util.h"
#include "framework/core/singleton.h"
#include "framework/res/res_mgr.h"
#include "game/data/abstract_vo_model.h"
#include "game/data/config_mgr.h"
#include "game/data/json_config_parser.h"

namespace pelorim {

template <class TModel, class TVO>
class VOModel : public AbstractVOModel, public Singleton<TModel> {
  public:
    using VOPtr = std::shared_ptr<const TVO>;
    using IdDict = std::unordered_map<int32_t, VOPtr>;
    using KeyDict = std::unordered_map<std::string, VOPtr>;
    using FieldDict = std::unordered_map<std::string, json::Json>;

    // ---- life cycle (driven by ConfigMgr) ----

    void Init() override {
        LogUtil::LogFormat("[VOModel]Parse: {0} - {1}", VOName(), DescName());
        sourcePath_ = IsLocal() ? std::string(ConfigConsts::LocalAssetPrefix) +
                                      std::string(ConfigConsts::LocalFileName)
                                : std::string(ConfigConsts::ClientAssetPrefix) +
                                      AppConst().ConfigVersion.value_or("");
        JsonConfigParser parser(sourcePath_, VOName(), IsLocal(),
                                [this](JsonConfigParser& p) { OnConfigParsed(p); });
    }
    ConfigSource GetIdentifyType() const override { return IdentifyType(); }
    // Hands the shipped asset's path back to the resource facade.
    void ReleaseAsset() override { ResMgr::Instance()->Unload(sourcePath_); }
    // The shipped asset the table is read from (set by Init).
    const std::string& SourcePath() const { return sourcePath_; }
    // Clears the rows and indexes and forgets the singleton: the next Instance() is a new, empty
    // model that no pass fills.
    void Dispose() override {
        OnDispose();
        rows_.clear();
        idDict_.clear();
        keyDict_.reset();
        staticKeyDict_.reset();
        fieldDict_.reset();
        fieldKeys_.reset();
        Singleton<TModel>::Forget(static_cast<TModel*>(this));
    }

    // A new empty row bound to the model.
    virtual std::shared_ptr<TVO> MakeVO() {
        auto vo = std::make_shared<TVO>();
        vo->SeVOModel(this);
        return vo;
    }

    // ---- queries ----

    int32_t Count() const { return static_cast<int32_t>(rows_.size()); }
    const std::vector<VOPtr>& GetVOList() const { return rows_; }
    const IdDict& GetIdDict() const { return idDict_; }
    const KeyDict& GetKeyDict() const { return keyDict_ ? *keyDict_ : EmptyKeys(); }
    const KeyDict& GetStaticKeyDict() const {
        return staticKeyDict_ ? *staticKeyDict_ : EmptyKeys();
    }
    bool HasIndex(int32_t index) const { return index >= 0 && index < Count(); }
    bool HasId(int32_t id) const { return idDict_.count(id) != 0; }
    bool HasKey(const std::string& key) const { return keyDict_ && keyDict_->count(key); }
    bool HasStaticKey(const std::string& staticKey) const {
        return staticKeyDict_ && staticKeyDict_->count(staticKey);
    }
    bool IsLocal() const { return IdentifyType() == ConfigSource::Local; }

    // A row drawn uniformly; on an empty table the error line of index 0 and null.
    VOPtr GetRandomVO() const {
        return rows_.empty() ? GetVOByIndex(0) : GetVOByIndex(MathUtil::RandomIndex(Count()));
    }
    VOPtr GetVOByIndex(int32_t index) const {
        if (HasIndex(index)) return rows_[static_cast<size_t>(index)];
        LogUtil::LogErrorFormat("[VOModel]GetVOByIndex Error: {0} Without this index: {1}",
                                VOName(), index);
        return nullptr;
    }
    VOPtr GetVO(int32_t id) const {
        if (auto it = idDict_.find(id); it != idDict_.end()) return it->second;
        LogUtil::LogErrorFormat("[VOModel]GetVO Error: {0} Without this id: {1}", VOName(), id);
        return nullptr;
    }
    VOPtr GetVO(const std::string& key) const {
        if (keyDict_)
            if (auto it = keyDict_->find(key); it != keyDict_->end()) return it->second;
        LogUtil::LogErrorFormat("[VOModel]GetVO Error: {0} Without this key: {1}", VOName(), key);
        return nullptr;
    }
    VOPtr GetVOByStaticKey(const std::string& staticKey) const {
        if (staticKeyDict_)
            if (auto it = staticKeyDict_->find(staticKey); it != staticKeyDict_->end())
                return it->second;
        LogUtil::LogErrorFormat("[VOModel]GetVOByStaticKey Error: {0} Without this staticKey: {1}",
                                VOName(), staticKey);
        return nullptr;
    }
    // The row's staticValue; null with an error line when no row has the static key.
    const json::Json* GetStaticValue(const std::string& staticKey) const {
        if (staticKeyDict_)
            if (auto it = staticKeyDict_->find(staticKey); it != staticKeyDict_->end())
                return &it->second->staticValue;
        LogUtil::LogErrorFormat("[VOModel]GetStaticValue Error: {0} Without this staticKey: {1}",
                                VOName(), staticKey);
        return nullptr;
    }

    // On an empty table: null (or 0) and an error line; callers take it as "no row".
    VOPtr First() const { return rows_.empty() ? NoRow("First") : rows_.front(); }
    VOPtr Last() const { return rows_.empty() ? NoRow("Last") : rows_.back(); }
    int32_t FirstIndex() const { return rows_.empty() ? NoNumber("FirstIndex") : rows_[0]->index; }
    int32_t FirstId() const { return rows_.empty() ? NoNumber("FirstId") : rows_.front()->id; }
    int32_t LastId() const { return rows_.empty() ? NoNumber("LastId") : rows_.back()->id; }

    // The raw value of a column in the raw row with that key; null with an error line when the
    // row or the column is missing (and in tables that keep no raw rows).
    const json::Json* GetValueByFieldKey(const std::string& key, const std::string& column) const {
        if (fieldDict_)
            if (auto row = fieldDict_->find(key); row != fieldDict_->end())
                if (auto it = row->second.find(column); it != row->second.end()) return &*it;
        LogUtil::LogErrorFormat(
            "[VOModel]GetValueByFieldKey Error: {0} Without this key: {1} fieldKey: {2}", VOName(),
            key, column);
        return nullptr;
    }
    // The same value as text; "" when it was not found or is null.
    std::string GetStringByFieldKey(const std::string& key, const std::string& column) const {
        const json::Json* value = GetValueByFieldKey(key, column);
        if (!value || value->is_null()) return "";
        return value->is_string() ? value->template get<std::string>() : value->dump();
    }
    // The member names of the widest raw row, in its order.
    const std::vector<std::string>& GetFieldKeys() const {
        return fieldKeys_ ? *fieldKeys_ : EmptyNames();
    }

  protected:
    // The static tables fill their static settings here.
    virtual void InitVOStaticField() {}
    virtual void OnParsed() {}
    virtual void OnDispose() {}

  private:
    void OnConfigParsed(JsonConfigParser& parser) {
        // A table that could not be read has been reported by the parser; it gets no rows and
        // still counts towards its pass.
        std::optional<std::vector<std::shared_ptr<TVO>>> rows = parser.template GetRows<TVO>();
        rows_.clear();
        idDict_.clear();
        keyDict_.reset();
        staticKeyDict_.reset();
        if (HasStringKey()) keyDict_.emplace();
        if (HasStaticField()) staticKeyDict_.emplace();
        if (rows) {
            rows_.reserve(rows->size());
            for (size_t i = 0; i < rows->size(); ++i) {
                std::shared_ptr<TVO>& vo = (*rows)[i];
                vo->SeVOModel(this);
                vo->index = static_cast<int32_t>(i);
                VOPtr row = vo;
                idDict_[row->id] = row;
                if (keyDict_ && row->key) (*keyDict_)[*row->key] = row;
                if (staticKeyDict_ && row->staticKey) (*staticKeyDict_)[*row->staticKey] = row;
                rows_.push_back(std::move(row));
            }
        }
        if (IsFieldKeyObjDict()) IndexRawRows(rows ? parser.GetRawRows() : nullptr);
        InitVOStaticField();
        LogUtil::LogFormat("[VOModel]Parse Complete: {0} - {1}, Data Count: {2}", VOName(),
                           DescName(), Count());
        ReportParsed();
    }

    void IndexRawRows(const json::Json* raw) {
        fieldDict_.emplace();
        fieldKeys_.emplace();
        if (!raw) return;
        const json::Json* widest = nullptr;
        for (const json::Json& row : *raw) {
            if (!row.is_object()) continue;
            auto key = row.find("key");
            if (key == row.end()) continue;
            // A later row with the same key replaces the earlier, as in the key index.
            (*fieldDict_)[key->is_string() ? key->template get<std::string>() : key->dump()] = row;
            if (!widest || row.size() > widest->size()) widest = &row;
        }
        if (widest)
            for (auto it = widest->begin(); it != widest->end(); ++it)
                fieldKeys_->push_back(it.key());
    }

    void ReportParsed() {
        OnParsed();
        if (IsLocal())
            ConfigMgr::Instance()->OnLocalConfigParsed();
        else
            ConfigMgr::Instance()->OnClientConfigParsed();
    }

    VOPtr NoRow(const char* query) const {
        LogUtil::LogErrorFormat("[VOModel]{0} Error: {1} Without any row", query, VOName());
        return nullptr;
    }
    int32_t NoNumber(const char* query) const {
        NoRow(query);
        return 0;
    }
    static const KeyDict& EmptyKeys() {
        static const KeyDict empty;
        return empty;
    }
    static const std::vector<std::string>& EmptyNames() {
        static const std::vector<std::string> empty;
        return empty;
    }

    std::string sourcePath_;
    std::vector<VOPtr> rows_;
    IdDict idDict_;
    std::optional<KeyDict> keyDict_;
    std::optional<KeyDict> staticKeyDict_;
    std::optional<FieldDict> fieldDict_;
    std::optional<std::vector<std::string>> fieldKeys_;
};

}  // namespace pelorim
