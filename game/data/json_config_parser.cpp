/*
 * Finds, decrypts and parses one document per pass and hands out single tables from it. The
 * constructor does the work: it fills the pass's slot when that is empty, then runs the
 * completion, which can ask for the rows. A failed read also fills the slot, but without a
 * document, so later tables do not read again and their row requests fail instead. Slot and
 * failure flag belong to the pass and not to one parser; releasing the pass empties the slot and
 * keeps the flag.
 */
#include "game/data/json_config_parser.h"

#include <filesystem>

#include "engine/asset_types.h"
#include "framework/core/app_const.h"
#include "framework/core/app_paths.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/singleton.h"
#include "framework/core/stored_keys.h"
#include "framework/net/json_encrypt_util.h"
#include "framework/net/login_config_sync.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/res/asset_loader.h"
#include "framework/res/res_mgr.h"

namespace pelorim {

namespace {

// The two passes' shared documents and whether each pass has reported a failure.
class ConfigPassSlots : public Singleton<ConfigPassSlots> {
  public:
    std::optional<ConfigPassJson>& Slot(bool isLocal) { return isLocal ? local : client; }
    bool& ErrorReported(bool isLocal) { return isLocal ? localError : clientError; }

  private:
    std::optional<ConfigPassJson> local;
    std::optional<ConfigPassJson> client;
    bool localError = false;
    bool clientError = false;
};

std::optional<ConfigPassJson>& PassSlot(bool isLocal) {
    return ConfigPassSlots::Instance()->Slot(isLocal);
}

void Release(bool isLocal, std::string_view name) {
    std::optional<ConfigPassJson>& slot = PassSlot(isLocal);
    // The slot is empty when no table of the pass was started; the path is then logged as empty
    // and the count as 0.
    std::string path = slot ? slot->sourcePath : std::string();
    size_t count = slot && slot->document ? slot->document->size() : 0;
    LogUtil::LogFormat("[JsonConfigParser]{0} AssetPath: {1}", name, path);
    LogUtil::LogFormat("[JsonConfigParser]{0} Raw Count: {1}", name, count);
    slot.reset();
}

std::string ServerCopyDir() {
    return WSNetMgr::Instance()->IsTextMode() ? AppPaths().WssConfigDir
                                              : AppPaths().ObsoleteConfigDir;
}

bool IsFile(const std::string& path) {
    // The error_code overload turns a file system error into false instead of an exception.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// defaultSourcePath_ is declared first, so it copies the argument before currentSourcePath_ moves
// from it. The work starts in the body, once the members are set, because the completion receives
// *this.
JsonConfigParser::JsonConfigParser(std::string sourcePath, std::string tableName, bool isLocal,
                                   Completion completion)
    : defaultSourcePath_(sourcePath),
      currentSourcePath_(std::move(sourcePath)),
      tableName_(std::move(tableName)),
      isLocal_(isLocal),
      completion_(std::move(completion)) {
    if (isLocal_)
        StartLocal();
    else
        StartClient();
}

void JsonConfigParser::StartLocal() {
    // A filled slot means that an earlier table has already tried, with or without success.
    if (!PassSlot(true)) ParseShipped();
    Complete();
}

void JsonConfigParser::StartClient() {
    if (PassSlot(false)) {
        Complete();
        return;
    }
    // The guard covers choosing, reading, decoding and parsing the document only: the completion
    // (indexing, the pass end, the modules' ReadData) runs outside it, so that a fault there
    // surfaces instead of being taken for an unreadable document.
    bool read = false;
    // `read` tells that a source was tried, not that it parsed. ParseText handles its own
    // failures, so a server copy that does not decrypt is reported without a rollback, while a
    // file that cannot be read throws and leaves `read` false.
    try {
        if (AppConst().IsParseConfigOnInit) {
            std::string cached = GetCachedConfigName();
            if (IsFile(cached))
                ParseServerCopy(cached);
            else
                ParseShipped();
            read = true;
        } else if (AppConst().WssConfigVersionCurrent == AppConst().WssConfigVersionBuiltIn) {
            ParseShipped();
            read = true;
        } else if (std::string path = GetServerConfigPath(); IsFile(path)) {
            ParseServerCopy(path);
            read = true;
        }
    } catch (const std::exception& e) {
        LogUtil::LogError(std::string("[JsonConfigParser]EngineLoadConfig Exception: ") + e.what());
        read = false;
    }
    // Also reached when the loaded version gives no usable name: GetServerConfigPath returns an
    // empty path, and IsFile rejects it.
    if (!read) {
        if (AppConst().IsAllowRollbackConfig) {
            LogUtil::Log("[JsonConfigParser]Read Rollback Config");
            ParseShipped();
        } else {
            LogUtil::LogError("[JsonConfigParser]Error: No Read Any Config!");
            // The pass holds no document: later tables fail on their rows the same way, and the
            // failure is reported, so the start-up does not wait for a pass that cannot end well.
            PassSlot(false) = ConfigPassJson{currentSourcePath_, std::nullopt};
            ReportParseError(false);
        }
    }
    Complete();
}

void JsonConfigParser::ParseShipped() {
    // Set back because a failed server copy leaves its own path here, and ParseText chooses the
    // way to decrypt by this path.
    currentSourcePath_ = defaultSourcePath_;
    // Loaded in place through the facade's shared loader: the text arrives before the call returns.
    std::optional<std::string> text;
    ResMgr::GetAssetLoader()->LoadTextAsset(
        currentSourcePath_,
        [&text](std::shared_ptr<engine::TextAsset> asset) {
            // A missing asset leaves `text` without a value, which ParseText turns into an error.
            if (asset) text = asset->text;
        },
        true);
    ParseText(text);
}

void JsonConfigParser::ParseServerCopy(const std::string& path) {
    currentSourcePath_ = path;
    // A throw from ReadWholeFile comes before ParseText touches the slot, so StartClient can still
    // roll back.
    ParseText(JsonEncryptUtil::ReadWholeFile(path));
}

void JsonConfigParser::ParseText(const std::optional<std::string>& text) {
    std::optional<ConfigPassJson>& slot = PassSlot(isLocal_);
    // Filled before anything can fail: if the first of three tables hits a bad document, the other
    // two find the slot taken and do not parse it again.
    slot = ConfigPassJson{currentSourcePath_, std::nullopt};
    try {
        std::optional<json::Json> doc;
        if (!text) throw std::runtime_error("no such asset");
        // Local and shipped documents are decrypted with the frame keys and parsed here; a server
        // copy goes through ReadFormText, which also takes its path and the current version.
        if (isLocal_ || currentSourcePath_ == defaultSourcePath_) {
            FrameCodecSettings keys{CryptoKeys::Key(), CryptoKeys::IV(), ""};
            std::optional<std::string> plain = JsonEncryptUtil::DecryptText(*text, keys);
            if (!plain) throw std::runtime_error("the document does not decrypt");
            doc = json::Json::parse(*plain);
        } else {
            doc = JsonEncryptUtil::ReadFormText(currentSourcePath_, *text,
                                                AppConst().WssConfigVersionCurrent.value_or(""));
            if (!doc) throw std::runtime_error("the document does not decrypt");
        }
        if (!doc->is_object()) throw std::runtime_error("the document is not a JSON object");
        // Stored only after the check above, so a present document is always an object and
        // GetRawRows can look up a table name in it.
        slot->document = std::move(doc);
    } catch (const std::exception& e) {
        LogUtil::LogErrorFormat("[JsonConfigParser]ConfigPath: {0} ConfigName: {1} Error: {2}",
                                currentSourcePath_, tableName_, e.what());
        ReportParseError(isLocal_);
    }
}

void JsonConfigParser::Complete() {
    // A moved-from std::function is left in an unspecified state, so the member is set to null
    // explicitly; that keeps the completion to a single run.
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(*this);
}

const json::Json* JsonConfigParser::GetRawRows() {
    const std::optional<ConfigPassJson>& slot = PassSlot(isLocal_);
    if (!slot || !slot->document) {
        FailRows("no configuration document");
        return nullptr;
    }
    auto it = slot->document->find(tableName_);
    if (it == slot->document->end()) {
        FailRows("the document has no entry for the table");
        return nullptr;
    }
    // An empty list passes: the caller gets a pointer and zero rows, and no failure is reported.
    if (!it->is_array()) {
        FailRows("the table's entry is not a list of rows");
        return nullptr;
    }
    return &*it;
}

void JsonConfigParser::FailRows(std::string_view error) {
    // Each failing request logs its own line, although ReportParseError announces only the first
    // failure of the pass.
    LogUtil::LogErrorFormat("[JsonConfigParser]ConfigPath: {0} ConfigName: {1} Error: {2}",
                            currentSourcePath_, tableName_, error);
    ReportParseError(isLocal_);
}

void JsonConfigParser::ReleaseLocalConfigJson() {
    Release(true, "LocalConfigJson");
}

void JsonConfigParser::ReleaseClientConfigJson() {
    Release(false, "ClientConfigJson");
}

bool JsonConfigParser::HadParseError(bool isLocal) {
    return ConfigPassSlots::Instance()->ErrorReported(isLocal);
}

void JsonConfigParser::ReportParseError(bool isLocal) {
    bool& reported = ConfigPassSlots::Instance()->ErrorReported(isLocal);
    if (reported) return;
    // Set before the announcements, so that a listener that runs into another failure of this pass
    // does not announce it again. The connection state changes before the message, so listeners
    // already see it.
    reported = true;
    WSNetMgr::Instance()->SetNetState(NetState::ConfigParseError);
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::ConfigParseError);
}

std::string JsonConfigParser::GetCachedConfigName() {
    if (!PrefsUtil::HasKey(StoredKeys::LoginCtrl_wssServerConfigLocalHash)) return "";
    std::string hash = PrefsUtil::ReadString(StoredKeys::LoginCtrl_wssServerConfigLocalHash);
    // A stored value such as "a/b" gives an empty name, and StartClient then takes the shipped
    // asset.
    if (!IsSafeConfigHash(hash)) return "";
    return ServerCopyDir() + AppPaths().WssConfigPrefix + hash + ".bytes";
}

std::string JsonConfigParser::GetServerConfigPath() {
    const std::string name = AppConst().WssConfigVersionLoaded.value_or("");
    if (!WSNetMgr::Instance()->IsTextMode()) {
        // Binary mode: the file name of the settings URL, under the rule the download stored it
        // by (no separators, no "..").
        if (!IsSafeFileName(name)) return "";
        return AppPaths().ObsoleteConfigDir + name + ".bytes";
    }
    // Text mode: the prefix and the hash the login reply gave.
    const std::string& prefix = AppPaths().WssConfigPrefix;
    // The prefix is dropped for the check only; the file name keeps it. With the prefix "W",
    // "Wab12" is checked as "ab12" and read from "Wab12.bytes". A name that is just the prefix
    // leaves an empty hash and is refused.
    std::string_view hash = name;
    if (hash.starts_with(prefix)) hash.remove_prefix(prefix.size());
    if (!IsSafeConfigHash(hash)) return "";
    return AppPaths().WssConfigDir + name + ".bytes";
}

bool JsonConfigParser::IsSafeConfigHash(std::string_view hash) {
    if (hash.empty() || hash.size() > 64) return false;
    // Plain ASCII ranges are compared because std::isalnum depends on the locale and is undefined
    // for a negative char.
    for (char c : hash)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

}  // namespace pelorim
