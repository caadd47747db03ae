/*
 * Finds assets by path and kind, decodes them and keeps them for later loads. Load goes through
 * LoadKind, which asks the registered assets, the loaded store and the in-memory sources before
 * ReadFile turns a file into an asset with DecodeAsset. Asynchronous loads and unload requests
 * only queue up; a frame hook runs CompletePending, which does the loads first and then drops the
 * assets that only the store holds. The static Resources functions forward to the folder of the
 * current engine.
 */
#include "engine/resources.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/animator.h"
#include "engine/asset_types.h"
#include "engine/audio.h"
#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/shader.h"
#include "engine/template_reader.h"
#include "engine/texture.h"

namespace engine {

namespace {

using nlohmann::json;

// Resource paths stay inside the resources folder.
bool IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    // This is a plain text search, so a name such as "a..b" is refused too, not just a ".."
    // segment. The colon rules out drive prefixes.
    if (path.find("..") != std::string::npos || path.find(':') != std::string::npos) return false;
    // C-string file calls stop at a NUL, so the name opened would differ from the one checked and
    // lose its extension.
    return path.find('\0') == std::string::npos;
}

std::string LastSegment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The order within a list matters, because ReadFile takes the first file that exists: with both
// x.txt and x.json, a Text load of "x" reads x.txt. The lists are static, so the returned
// reference stays valid.
const std::vector<const char*>& Extensions(AssetKind kind) {
    static const std::vector<const char*> none;
    static const std::vector<const char*> text{".txt", ".json", ".bytes", ".xml", ".csv"};
    static const std::vector<const char*> prefab{".prefab"}, texture{".texture"}, audio{".audio"},
        material{".mat"}, shader{".shader"}, font{".font"}, video{".video"},
        controller{".controller"}, data{".asset"};
    switch (kind) {
        case AssetKind::Text:
            return text;
        case AssetKind::Template:
            return prefab;
        case AssetKind::Texture:
            return texture;
        case AssetKind::AudioClip:
            return audio;
        case AssetKind::Material:
            return material;
        case AssetKind::Shader:
            return shader;
        case AssetKind::Font:
            return font;
        case AssetKind::VideoClip:
            return video;
        case AssetKind::AnimatorController:
            return controller;
        case AssetKind::DataAsset:
            return data;
        case AssetKind::Sprite:
        case AssetKind::Manifest:
        case AssetKind::Any:
            // An empty list makes ReadFile return null without touching the disk.
            return none;
    }
    return none;
}

constexpr AssetKind ConcreteKinds[] = {
    AssetKind::Text,
    AssetKind::Template,
    AssetKind::Texture,
    AssetKind::AudioClip,
    AssetKind::Material,
    AssetKind::Shader,
    AssetKind::Font,
    AssetKind::VideoClip,
    AssetKind::AnimatorController,
    AssetKind::DataAsset,
    // No file holds a bare sprite, but one may be registered in code.
    AssetKind::Sprite,
};

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing;
    // directories are refused here as well.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty string, which callers can tell from the nullopt of a missing
    // one.
    return ss.str();
}

template <class T>
T Get(const json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        throw std::invalid_argument(std::string("\"") + key + "\" has the wrong type");
    }
}

TextureFormat ParseFormat(const std::string& name) {
    if (name == "RGBA32") return TextureFormat::RGBA32;
    if (name == "RGB24") return TextureFormat::RGB24;
    if (name == "Alpha8") return TextureFormat::Alpha8;
    throw std::invalid_argument("unknown texture format \"" + name + "\"");
}

}  // namespace

Asset DecodeAsset(AssetKind kind, const std::string& path, const std::string& content) {
    const std::string name = LastSegment(path);
    // Text is returned before the parse, so any bytes are accepted, including broken JSON.
    if (kind == AssetKind::Text)
        return Asset(std::make_shared<TextAsset>(TextAsset{name, content}));
    json j = json::parse(content);  // throws json::parse_error
    if (!j.is_object()) throw std::invalid_argument("the description must be a JSON object");
    switch (kind) {
        case AssetKind::Template:
            return Asset(ReadTemplate(j, name));
        case AssetKind::Texture: {
            int w = Get<int>(j, "width", 1), h = Get<int>(j, "height", 1);
            // Checked before the texture is built, so a bad size never reaches its constructor:
            // 8192 passes, 0 and 8193 throw.
            if (w < 1 || h < 1 || w > 8192 || h > 8192)
                throw std::invalid_argument("texture size out of range");
            auto tex = std::make_shared<Texture2D>(
                w, h, ParseFormat(Get<std::string>(j, "format", "RGBA32")),
                Get<bool>(j, "mipmaps", false));
            tex->set_name(name);
            return Asset(tex);
        }
        case AssetKind::AudioClip:
            return Asset(std::make_shared<AudioClip>(AudioClip{name, Get<float>(j, "length", 1)}));
        case AssetKind::Material: {
            auto mat = std::make_shared<Material>();
            mat->name = name;
            mat->shader = Shader::Find(Get<std::string>(j, "shader", ""));
            mat->renderQueue = Get<int>(j, "renderQueue", 2000);
            return Asset(mat);
        }
        case AssetKind::Shader:
            return Asset(std::make_shared<Shader>(Get<std::string>(j, "name", name),
                                                  Get<bool>(j, "supported", true)));
        case AssetKind::Font:
            return Asset(std::make_shared<Font>(
                Font{Get<std::string>(j, "name", name), Get<int>(j, "size", 0)}));
        case AssetKind::VideoClip:
            return Asset(std::make_shared<VideoClip>(VideoClip{name, Get<float>(j, "length", 0),
                                                               Get<int>(j, "width", 0),
                                                               Get<int>(j, "height", 0)}));
        case AssetKind::AnimatorController: {
            auto ctrl = std::make_shared<AnimatorController>();
            json states = Get<json>(j, "states", json::array());
            // Any JSON value converts to json, so Get cannot reject a wrong type here and the
            // check is needed. An absent "states" gives an empty list and a controller without
            // states.
            if (!states.is_array()) throw std::invalid_argument("\"states\" must be a list");
            for (const auto& s : states) {
                if (!s.is_object()) throw std::invalid_argument("a state must be an object");
                std::string state = Get<std::string>(s, "name", "");
                ctrl->AddState(state,
                               std::make_shared<AnimationClip>(state, Get<float>(s, "length", 1)));
            }
            return Asset(ctrl);
        }
        case AssetKind::DataAsset:
            // The parsed object is moved into the asset, so j must not be used after this.
            return Asset(std::make_shared<DataAsset>(DataAsset{name, std::move(j)}));
        case AssetKind::Text:
        case AssetKind::Sprite:
        case AssetKind::Manifest:
        case AssetKind::Any:
            break;
    }
    return nullptr;
}

ResourceFolder::ResourceFolder(std::filesystem::path root, Engine* engine)
    : root_(std::move(root)), engine_(engine) {
    // This hook is the only caller of CompletePending; without an engine the queues just grow.
    if (engine_) engine_->AddFrameHook(FramePhase::EarlyUpdate, [this] { CompletePending(); });
}

ResourceFolder::~ResourceFolder() = default;

std::optional<std::string> ResourceFolder::LoadText(const std::string& path) const {
    // Registered text is looked up before the path check, so its key may be any string.
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    if (!IsSafePath(path)) return std::nullopt;
    // The empty extension lets callers pass a full file name. A .csv or .xml file is found only
    // that way here, while Load with the Text kind tries those extensions itself. Nothing is
    // cached, so each call reads the disk again.
    for (const char* ext : {"", ".txt", ".json", ".bytes"})
        if (auto text = ReadWhole(root_ / (path + ext))) return text;
    return std::nullopt;
}

// Looks only at builders registered in code; a .prefab file is reached through Load with the
// Template kind.
GameObject* ResourceFolder::InstantiatePrefab(const std::string& path, Transform* parent) const {
    auto it = prefabs_.find(path);
    if (it == prefabs_.end()) return nullptr;
    GameObject* obj = GameObject::Create(LastSegment(path));
    // The parent is set before the builder runs, so the builder already sees the object in its
    // place in the tree.
    if (parent) obj->transform()->SetParent(parent, false);
    it->second(*obj);
    return obj;
}

void ResourceFolder::Add(const std::string& path, Asset asset) {
    if (!asset) return;
    auto& list = registered_[path];
    // One path can hold several assets as long as their kinds differ; a second one of the same
    // kind replaces the first.
    std::erase_if(list, [&](const Asset& a) { return a.kind() == asset.kind(); });
    list.push_back(std::move(asset));
}

Asset ResourceFolder::Load(const std::string& path, AssetKind kind) {
    if (kind != AssetKind::Any) return LoadKind(path, kind);
    // The kind order outranks the source: if "x" has a registered texture and a file x.txt, Any
    // gives the text, because Text is tried in all its sources before Texture is tried at all.
    for (AssetKind k : ConcreteKinds)
        if (Asset found = LoadKind(path, k)) return found;
    return nullptr;
}

Asset ResourceFolder::LoadKind(const std::string& path, AssetKind kind) {
    if (auto it = registered_.find(path); it != registered_.end())
        for (const Asset& a : it->second)
            if (a.kind() == kind) return a;
    // Creates the entry if it is absent. A prefab builder run below may load other assets and add
    // entries, but inserting into a std::map leaves this reference valid.
    auto& slot = loaded_[path][kind];
    if (slot) return slot;
    slot = nullptr;
    if (kind == AssetKind::Text) {
        if (auto it = texts_.find(path); it != texts_.end())
            slot = Asset(std::make_shared<TextAsset>(TextAsset{LastSegment(path), it->second}));
    } else if (kind == AssetKind::Template) {
        if (auto it = prefabs_.find(path); it != prefabs_.end()) {
            // The builder runs once here and the resulting template is shared by later loads,
            // unlike InstantiatePrefab, which runs it for each copy.
            auto root = GameObject::CreateTemplate(LastSegment(path));
            it->second(*root);
            slot = Asset(root);
        }
    } else if (kind == AssetKind::AudioClip && engine_) {
        if (auto clip = AudioLibrary::Load(path)) slot = Asset(clip);
    }
    if (!slot) slot = ReadFile(path, kind);
    // Copied out first, because the erase below destroys the slot.
    Asset result = slot;
    if (!result) {
        auto outer = loaded_.find(path);
        // Failures are not remembered: a later load tries again, so a file added meanwhile is
        // found. It also keeps null assets out of Assets() after an Any load has tried every kind.
        outer->second.erase(kind);
        if (outer->second.empty()) loaded_.erase(outer);
    }
    return result;
}

Asset ResourceFolder::ReadFile(const std::string& path, AssetKind kind) {
    if (!IsSafePath(path)) return nullptr;
    for (const char* ext : Extensions(kind)) {
        auto content = ReadWhole(root_ / (path + ext));
        if (!content) continue;
        // Counts files whose content was read, even if decoding then fails.
        ++fileReads_;
        try {
            return DecodeAsset(kind, path, *content);
        } catch (const std::exception& e) {
            Debug::LogError("[Resources]Cannot read " + path + ext + ": " + e.what());
            // The first file that exists decides; a broken one does not fall through to the next
            // extension.
            return nullptr;
        }
    }
    return nullptr;
}

std::shared_ptr<ResourceRequest> ResourceFolder::LoadAsync(const std::string& path,
                                                           AssetKind kind) {
    auto request = std::make_shared<ResourceRequest>();
    // The frame is stored so that CompletePending can hold the request back until a later one.
    // Asked in frame 10, it is still skipped in frame 10 and loaded in frame 11.
    pending_.push_back({request, path, kind, engine_ ? engine_->time().frameCount : 0});
    return request;
}

std::shared_ptr<AsyncOperation> ResourceFolder::UnloadUnusedAssets() {
    ++unloadUnusedRequests_;
    auto op = std::make_shared<AsyncOperation>();
    unloads_.push_back(op);
    return op;
}

void ResourceFolder::UnloadAsset(const Asset& asset) {
    if (!asset) return;
    // Walks the whole store, since the asset is matched by comparison and not by path. Registered
    // assets are not touched, and other holders keep their copies.
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        std::erase_if(it->second, [&](const auto& entry) { return entry.second == asset; });
        it = it->second.empty() ? loaded_.erase(it) : std::next(it);
    }
}

std::vector<Asset> ResourceFolder::Assets() const {
    std::vector<Asset> out;
    for (const auto& [path, list] : registered_) out.insert(out.end(), list.begin(), list.end());
    for (const auto& [path, kinds] : loaded_)
        for (const auto& [kind, asset] : kinds) out.push_back(asset);
    return out;
}

// Uses engine_ without a check, which holds because the hook is added only when there is an
// engine.
void ResourceFolder::CompletePending() {
    const int64_t frame = engine_->time().frameCount;
    std::vector<Pending> due;
    std::erase_if(pending_, [&](Pending& p) {
        if (p.frame >= frame) return false;
        // Due requests leave pending_ before any is loaded: a prefab builder run by Load may call
        // LoadAsync, which would grow the vector during the walk.
        due.push_back(std::move(p));
        return true;
    });
    for (auto& p : due) {
        p.request->SetAsset(Load(p.path, p.kind));
        p.request->Complete();
    }
    if (unloads_.empty()) return;
    // All waiting requests share one pass over the store, so two requests complete together after
    // a single sweep.
    auto unloads = std::move(unloads_);
    unloads_.clear();
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        unloadedAssets_ += static_cast<int>(std::erase_if(
            it->second, [](const auto& entry) { return entry.second.use_count() <= 1; }));
        it = it->second.empty() ? loaded_.erase(it) : std::next(it);
    }
    for (auto& op : unloads) op->Complete();
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    return Engine::Get().resources().LoadText(path);
}
GameObject* Resources::InstantiatePrefab(const std::string& path, Transform* parent) {
    return Engine::Get().resources().InstantiatePrefab(path, parent);
}
bool Resources::HasPrefab(const std::string& path) {
    return Engine::Get().resources().HasPrefab(path);
}
Asset Resources::Load(const std::string& path, AssetKind kind) {
    return Engine::Get().resources().Load(path, kind);
}
std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path, AssetKind kind) {
    return Engine::Get().resources().LoadAsync(path, kind);
}
std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    return Engine::Get().resources().UnloadUnusedAssets();
}
void Resources::UnloadAsset(const Asset& asset) {
    Engine::Get().resources().UnloadAsset(asset);
}
std::vector<Asset> Resources::FindObjectsOfTypeAll() {
    // The list holds a reference to each loaded asset, so while it is alive an unload of unused
    // assets keeps them all.
    std::vector<Asset> out = Engine::Get().resources().Assets();
    for (GameObject* g : Engine::Get().AllObjects()) out.push_back(Asset::FromObject(g));
    return out;
}

}  // namespace engine
