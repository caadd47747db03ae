/*
 * Opens, serves and writes asset bundle files. An open checks the header, the index and each
 * entry's range, then keeps the asset bytes in memory, so later loads do not touch the file.
 * LoadAsset finds an entry, decodes its slice of those bytes and caches the result under the
 * entry's position. Asynchronous calls only queue a request in the engine's BundleSystem, whose
 * frame hook later runs the synchronous functions and completes the request. The builder lays out
 * its items in the order they were added, in the form that LoadFromFile reads.
 */
#include "engine/asset_bundle.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/asset_types.h"
#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/resources.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr std::string_view kMagic = "PLMBNDL1";
constexpr size_t kFixedHead = 12;  // magic and index length
// An index larger than this is not one of ours.
constexpr uint32_t kMaxIndex = 64u << 20;

// Any is left out because it is a query, not a stored kind: an index entry of kind "Object" is
// refused. A new AssetKind must be added here before bundles can hold it.
constexpr std::array kAllKinds = {
    AssetKind::Text,      AssetKind::Template,  AssetKind::Texture,
    AssetKind::AudioClip, AssetKind::Material,  AssetKind::Shader,
    AssetKind::Font,      AssetKind::VideoClip, AssetKind::AnimatorController,
    AssetKind::DataAsset, AssetKind::Sprite,    AssetKind::Manifest,
};

// Leaves `kind` untouched when the name is unknown.
bool KindFromName(const std::string& name, AssetKind& kind) {
    for (AssetKind k : kAllKinds)
        if (name == AssetKindName(k)) {
            kind = k;
            return true;
        }
    return false;
}

// The per-engine side of bundles: the open bundles, the counters and the work due next frame.
struct BundleSystem {
    // The hook captures `this`, so the system cannot be copied and must remove the hook in its
    // destructor; otherwise the engine would call into a dead object.
    explicit BundleSystem(Engine& eng) : engine(eng) {
        hook = eng.AddFrameHook(FramePhase::EarlyUpdate, [this] { CompleteDue(); });
    }
    ~BundleSystem() { engine.RemoveFrameHook(hook); }
    BundleSystem(const BundleSystem&) = delete;
    BundleSystem& operator=(const BundleSystem&) = delete;

    struct PendingOpen {
        std::shared_ptr<AssetBundleCreateRequest> request;
        std::filesystem::path path;
        uint64_t offset;
        int64_t frame;
    };
    // The weak pointer means that a queued load does not keep its bundle alive.
    struct PendingLoad {
        std::shared_ptr<ResourceRequest> request;
        std::weak_ptr<AssetBundle> bundle;
        std::string name;
        AssetKind kind;
        int64_t frame;
    };

    // Due items are moved out of both queues before any of them runs, because a completion
    // callback may queue new work and so change the vectors. An item queued in frame 10 stays
    // while the count is 10 and is taken at 11. Opens run before loads.
    void CompleteDue() {
        const int64_t frame = engine.time().frameCount;
        std::vector<PendingOpen> opens;
        std::erase_if(pendingOpens, [&](PendingOpen& p) {
            if (p.frame >= frame) return false;
            opens.push_back(std::move(p));
            return true;
        });
        std::vector<PendingLoad> loads;
        std::erase_if(pendingLoads, [&](PendingLoad& p) {
            if (p.frame >= frame) return false;
            loads.push_back(std::move(p));
            return true;
        });
        for (auto& p : opens) {
            p.request->SetBundle(AssetBundle::LoadFromFile(p.path, p.offset));
            p.request->Complete();
        }
        for (auto& p : loads) {
            auto bundle = p.bundle.lock();
            // If the bundle is gone the asset stays empty, but the request still completes, so
            // nobody waits forever.
            if (bundle) p.request->SetAsset(bundle->LoadAsset(p.name, p.kind));
            p.request->Complete();
        }
    }

    Engine& engine;
    int hook = 0;
    AssetBundleStats stats;
    // Weak, so this list never keeps a bundle open; expired entries are dropped at the next
    // successful open.
    std::vector<std::weak_ptr<AssetBundle>> open;
    std::vector<PendingOpen> pendingOpens;
    std::vector<PendingLoad> pendingLoads;
};

// Uses the current engine. LoadAsset and Unload test Engine::Current() before they come here,
// since a bundle can be held longer than its engine.
BundleSystem& System() {
    return Engine::Get().Service<BundleSystem>();
}

// Counts and logs a failed open, and returns null so that LoadFromFile can return the call
// directly.
std::shared_ptr<AssetBundle> Refuse(const std::filesystem::path& path, uint64_t offset,
                                    const std::string& why) {
    ++System().stats.failedOpens;
    Debug::LogError("[AssetBundle]Cannot open " + path.string() + " at " + std::to_string(offset) +
                    ": " + why);
    return nullptr;
}

// Starts at the highest byte: 01 02 00 00 gives 0x0201, or 513. The cast to unsigned char keeps
// bytes from 0x80 up from being sign-extended over the higher bits.
uint32_t ReadLe32(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

}  // namespace

// ---- manifest ----

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(bundles_.size());
    for (const auto& [name, deps] : bundles_) out.push_back(name);
    return out;
}

// An unknown bundle gives an empty list, just like one without dependencies.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(
    const std::string& bundle) const {
    for (const auto& [name, deps] : bundles_)
        if (name == bundle) return deps;
    return {};
}

// Walks the dependencies breadth first, with `queue` growing as it is read. `seen` starts with the
// bundle itself, so cycles end and it is never listed. If a needs b and c, b needs d, and c needs
// d and a, the result for a is b, c, d.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    std::vector<std::string> out;
    std::set<std::string> seen{bundle};
    std::vector<std::string> queue{bundle};
    for (size_t i = 0; i < queue.size(); ++i)
        for (const auto& dep : GetDirectDependencies(queue[i]))
            if (seen.insert(dep).second) {
                out.push_back(dep);
                queue.push_back(dep);
            }
    return out;
}

// ---- bundle ----

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path,
                                                       uint64_t offset) {
    BundleSystem& sys = System();
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // On some platforms a directory can be opened as a stream, which the regular file test rules
    // out.
    if (!in || !std::filesystem::is_regular_file(path, ec)) return Refuse(path, offset, "no file");
    const uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (ec || fileSize < offset + kFixedHead) return Refuse(path, offset, "too short");
    char head[kFixedHead];
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(head, kFixedHead) || std::string_view(head, kMagic.size()) != kMagic)
        return Refuse(path, offset, "not a bundle at this offset");
    const uint32_t indexSize = ReadLe32(head + kMagic.size());
    // Checked before the index buffer is allocated, so a damaged length cannot ask for more than
    // kMaxIndex bytes.
    if (indexSize > kMaxIndex || fileSize < offset + kFixedHead + indexSize)
        return Refuse(path, offset, "index does not fit");
    std::string indexText(indexSize, '\0');
    if (!in.read(indexText.data(), indexSize)) return Refuse(path, offset, "index unreadable");
    // Everything from the end of the index to the end of the file is data. A 1000-byte file opened
    // at 100 with a 200-byte index leaves 1000 - 100 - 12 - 200 = 688 bytes.
    std::string data(fileSize - offset - kFixedHead - indexSize, '\0');
    if (!data.empty() && !in.read(data.data(), static_cast<std::streamsize>(data.size())))
        return Refuse(path, offset, "data unreadable");

    std::vector<Entry> entries;
    try {
        json index = json::parse(indexText);
        for (const auto& a : index.at("assets")) {
            Entry e;
            e.name = a.at("name").get<std::string>();
            if (!KindFromName(a.at("kind").get<std::string>(), e.kind))
                return Refuse(path, offset, "unknown asset kind");
            e.offset = a.at("offset").get<uint64_t>();
            e.size = a.at("size").get<uint64_t>();
            // Compares by subtraction because offset + size could wrap around; the first test
            // keeps the subtraction from going below zero. With 100 data bytes, offset 90 and size
            // 20 are refused, as 20 exceeds the 10 left.
            if (e.offset > data.size() || e.size > data.size() - e.offset)
                return Refuse(path, offset, "asset outside the file");
            entries.push_back(std::move(e));
        }
    } catch (const json::exception&) {
        // Covers malformed JSON as well as missing keys and values of the wrong type.
        return Refuse(path, offset, "index unreadable");
    }
    // Must be owned by a shared_ptr, as LoadAssetAsync relies on weak_from_this. Opening the same
    // file again makes a separate bundle with its own cache.
    auto bundle = std::make_shared<AssetBundle>(path, offset, std::move(entries), std::move(data));
    ++sys.stats.opens;
    ++sys.stats.opensByPath[path.string()];
    std::erase_if(sys.open, [](const auto& w) { return w.expired(); });
    sys.open.push_back(bundle);
    return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(
    const std::filesystem::path& path, uint64_t offset) {
    BundleSystem& sys = System();
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // The file is not looked at yet: a bad path shows up only at completion, as a null bundle. The
    // frame number keeps the request from completing in the frame that made it.
    sys.pendingOpens.push_back({request, path, offset, sys.engine.time().frameCount});
    return request;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<std::shared_ptr<AssetBundle>> out;
    // A bundle can be unloaded while somebody still holds it, so being alive is not enough to be
    // listed.
    for (const auto& w : System().open)
        if (auto b = w.lock(); b && !b->isUnloaded()) out.push_back(std::move(b));
    return out;
}

AssetBundleStats& AssetBundle::Stats() {
    return System().stats;
}

AssetBundle::AssetBundle(std::filesystem::path path, uint64_t offset, std::vector<Entry> entries,
                         std::string data)
    : path_(std::move(path)),
      offset_(offset),
      entries_(std::move(entries)),
      data_(std::move(data)) {}

AssetBundle::~AssetBundle() = default;

bool AssetBundle::Contains(const std::string& name) const {
    return Find(name, AssetKind::Any) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (unloaded_) return out;
    for (const auto& e : entries_) out.push_back(e.name);
    return out;
}

// The first match in index order wins, so Any picks the earlier of two entries that share a name.
// The pointer refers into entries_ and is valid until Unload clears it.
const AssetBundle::Entry* AssetBundle::Find(const std::string& name, AssetKind kind) const {
    if (unloaded_) return nullptr;
    for (const auto& e : entries_)
        if (e.name == name && (kind == AssetKind::Any || kind == e.kind)) return &e;
    return nullptr;
}

Asset AssetBundle::LoadAsset(const std::string& name, AssetKind kind) {
    // Counts requests, not decodes: misses and cache hits are included.
    if (Engine::Current()) ++System().stats.assetLoads;
    const Entry* e = Find(name, kind);
    if (!e) return nullptr;
    // The position identifies the entry even when names repeat, and it is stable because entries_
    // does not change before Unload.
    const size_t index = static_cast<size_t>(e - entries_.data());
    // A cached template that has since been destroyed tests false here, so it is decoded afresh
    // instead of being handed out dead.
    if (auto it = loaded_.find(index); it != loaded_.end() && it->second) return it->second;
    std::string content = data_.substr(e->offset, e->size);
    Asset asset;
    try {
        if (e->kind == AssetKind::Text) {
            asset = Asset(std::make_shared<TextAsset>(TextAsset{e->name, std::move(content)}));
        } else if (e->kind == AssetKind::Manifest) {
            json j = json::parse(content);
            AssetBundleManifest::Entries list;
            for (const auto& b : j.at("bundles"))
                list.emplace_back(b.at("name").get<std::string>(),
                                  b.at("dependencies").get<std::vector<std::string>>());
            asset = Asset(std::make_shared<AssetBundleManifest>(std::move(list)));
        } else {
            asset = DecodeAsset(e->kind, e->name, content);
        }
    } catch (const std::exception& ex) {
        Debug::LogError("[AssetBundle]Cannot read " + e->name + " in " + path_.string() + ": " +
                        ex.what());
        return nullptr;
    }
    // Failures are not cached, so another load of a broken entry decodes and logs again.
    if (asset) loaded_[index] = asset;
    return asset;
}

std::shared_ptr<ResourceRequest> AssetBundle::LoadAssetAsync(const std::string& name,
                                                             AssetKind kind) {
    BundleSystem& sys = System();
    auto request = std::make_shared<ResourceRequest>();
    // The name is not looked up until completion, so unloading the bundle before then gives a null
    // asset.
    sys.pendingLoads.push_back(
        {request, weak_from_this(), name, kind, sys.engine.time().frameCount});
    return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Only the first call counts: Unload(true) after Unload(false) destroys nothing.
    if (unloaded_) return;
    unloaded_ = true;
    if (Engine::Current()) {
        ++System().stats.unloads;
        if (unloadAllLoadedObjects) ++System().stats.unloadsWithObjects;
    }
    // The cache is emptied before any template is destroyed, so the bundle already reads as
    // unloaded with nothing cached while that happens. The local map lets go of its references on
    // return; assets held elsewhere live on.
    auto loaded = std::move(loaded_);
    loaded_.clear();
    if (unloadAllLoadedObjects)
        for (auto& [index, asset] : loaded)
            if (auto tmpl = asset.As<GameObject>(); tmpl && Engine::Current())
                Object::DestroyImmediate(tmpl.get());
    entries_.clear();
    data_.clear();
    // clear() alone would keep the capacity, and with it the memory of the whole data block.
    data_.shrink_to_fit();
}

// ---- builder ----

AssetBundleBuilder& AssetBundleBuilder::AddText(std::string name, std::string bytes) {
    return Add(std::move(name), AssetKind::Text, std::move(bytes));
}

// Repeated names are accepted; a lookup then finds the one added first.
AssetBundleBuilder& AssetBundleBuilder::Add(std::string name, AssetKind kind, std::string content) {
    items_.push_back({std::move(name), kind, std::move(content)});
    return *this;
}

AssetBundleBuilder& AssetBundleBuilder::AddManifest(const AssetBundleManifest::Entries& bundles,
                                                    std::string name) {
    json list = json::array();
    for (const auto& [bundle, deps] : bundles)
        list.push_back({{"name", bundle}, {"dependencies", deps}});
    return Add(std::move(name), AssetKind::Manifest, json{{"bundles", list}}.dump());
}

// Each offset is the data length before the item is appended: items of 5 and 3 bytes get offsets 0
// and 5. Names go through JSON and must be valid UTF-8, or dump() throws; contents are appended
// raw and may hold any bytes.
std::string AssetBundleBuilder::Build() const {
    json assets = json::array();
    std::string data;
    for (const auto& item : items_) {
        assets.push_back({{"name", item.name},
                          {"kind", AssetKindName(item.kind)},
                          {"offset", data.size()},
                          {"size", item.content.size()}});
        data += item.content;
    }
    const std::string index = json{{"assets", assets}}.dump();
    std::string out(kMagic);
    const auto n = static_cast<uint32_t>(index.size());
    // Lowest byte first, as ReadLe32 expects: 513 is written as 01 02 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
    out += index;
    out += data;
    return out;
}

// Replaces an existing file. To open the result, pass the header's length as the offset to
// LoadFromFile.
bool AssetBundleBuilder::Write(const std::filesystem::path& file, std::string_view header) const {
    std::error_code ec;
    // The error code is not examined: if the directory is missing, opening the file fails below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    const std::string bytes = Build();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first lets the result include write errors that buffering would have hidden until
    // the stream closed.
    return static_cast<bool>(out.flush());
}

}  // namespace engine
