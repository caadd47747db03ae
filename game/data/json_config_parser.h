// Reads one configuration table for one table model. Each pass (local: the language table at
// start-up; client: the other tables after login) has one document, a JSON object of table name
// -> list of rows, stored encrypted. The first table of a pass reads, decrypts and parses it into
// the pass's shared slot; every later table of the pass finds it there; the pass end empties it.
//
// Client pass sources, in order: with the early switch (AppConst().IsParseConfigOnInit) the copy
// named by the preference "LoginCtrl_wssServerConfigLocalHash" when it exists, else the shipped
// asset; the shipped asset when the settings version the login settled on
// (AppConst().WssConfigVersionCurrent) is the built-in one; else the server copy
// AppConst().WssConfigVersionLoaded + ".bytes" in the folder of the connection mode. Without any,
// the shipped asset only when rollback is allowed.
//
// A server-given hash becomes part of a file name only when it is 1 to 64 characters of
// [0-9A-Za-z]; otherwise there is no server copy. In binary mode the copy is named after the file
// name of its settings URL and is taken only under the rule its download was stored by.
//
// Failures are reported once per pass (ConfigParseError as the connection state and as an
// application message), and the completion still runs, so every table of a pass counts towards
// the pass end: a table that could not be read gets no rows. Main thread only; everything runs
// synchronously inside the constructor.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/json_record.h"
#include "game/data/config_table_rows.h"

namespace pelorim {

// One pass's document: where it was read from and, when it was read, its top-level object.
struct ConfigPassJson {
    std::string sourcePath;
    std::optional<json::Json> document;
};

class JsonConfigParser {
  public:
    using Completion = std::function<void(JsonConfigParser&)>;

    // Starts at once; the completion runs at most once, before the constructor returns.
    JsonConfigParser(std::string sourcePath, std::string tableName, bool isLocal,
                     Completion completion);
    JsonConfigParser(const JsonConfigParser&) = delete;
    JsonConfigParser& operator=(const JsonConfigParser&) = delete;

    const std::string& DefaultSourcePath() const { return defaultSourcePath_; }
    const std::string& CurrentSourcePath() const { return currentSourcePath_; }
    const std::string& TableName() const { return tableName_; }
    bool IsLocal() const { return isLocal_; }

    // The table's rows read as T (T::ReadRow fills one row); no value, with an error line and a
    // report, when the document or the table's entry is missing or a row does not read.
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> GetRows();
    // The table's entry as it stands in the document (an array); null, with an error line and a
    // report, when it is missing. Valid until the pass end.
    const json::Json* GetRawRows();

    // Log the pass's source and its number of top-level members, then empty its slot.
    static void ReleaseLocalConfigJson();
    static void ReleaseClientConfigJson();
    // Whether a failure was reported in the pass.
    static bool HadParseError(bool isLocal);
    // ConfigParseError as the connection state and as an application message, once per pass.
    static void ReportParseError(bool isLocal);

    // The early switch's copy: "W" + the stored preference, in the folder of the connection mode,
    // + ".bytes"; empty when the preference is absent, empty or not a usable hash.
    static std::string GetCachedConfigName();
    // The server copy named by AppConst().WssConfigVersionLoaded, in the folder of the connection
    // mode; empty when unset or unusable.
    static std::string GetServerConfigPath();
    // 1 to 64 characters of [0-9A-Za-z].
    static bool IsSafeConfigHash(std::string_view hash);

  private:
    void StartLocal();
    void StartClient();
    // Loads the shipped asset (current source = default) and parses it.
    void ParseShipped();
    // Reads the file whole (throws when it cannot) and parses it.
    void ParseServerCopy(const std::string& path);
    void ParseText(const std::optional<std::string>& text);
    void Complete();
    void FailRows(std::string_view error);

    std::string defaultSourcePath_;
    std::string currentSourcePath_;
    std::string tableName_;
    bool isLocal_;
    Completion completion_;
};

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> JsonConfigParser::GetRows() {
    const json::Json* entry = GetRawRows();
    if (!entry) return std::nullopt;
    try {
        return ReadTableRows<T>(tableName_, *entry);
    } catch (const std::exception& e) {
        FailRows(e.what());
        return std::nullopt;
    }
}

}  // namespace pelorim
