/*
 * Builds the board world and connects player input, game rules and animations. On the launch
 * message the manager creates the world, which sets up cameras, systems and entities in a fixed
 * order, and then either restores a saved game or goes to the lobby. The board entity looks up its
 * nodes in a template, derives the grid geometry from config and tables, and sends taps to the
 * rules. Calls for animation go the other way, through thin forwarding methods on the world.
 * Showing and hiding the world moves its root and leaves the objects active.
 */
#include "game/board_world/gp_world.h"

#include <algorithm>
#include <cmath>

#include "engine/collider.h"
#include "engine/debug.h"
#include "engine/engine.h"
#include "engine/event_system.h"
#include "engine/layers.h"
#include "engine/raycasters.h"
#include "engine/resources.h"
#include "framework/components/audio_mgr.h"
#include "framework/components/camera_mgr.h"
#include "framework/components/event_pass_util.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/res/res_mgr.h"
#include "game/data/vo_common.gen.h"

namespace pelorim {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Transform;
using engine::Vector3;

namespace {

// Holds the current world for the running engine. Create fills it, Me reads it, and Dispose
// empties it.
struct WorldSlot {
    GpWorld* me = nullptr;
};

// Setting a layer affects one object, so the children are walked recursively; without that, parts
// of a nested object would stay on their old layer and be missed by the animation camera.
void SetLayerWithChildren(GameObject* g, int layer) {
    g->set_layer(layer);
    for (int i = 0; i < g->transform()->childCount(); ++i)
        SetLayerWithChildren(g->transform()->GetChild(i)->gameObject(), layer);
}

// Returns a usable number even when the layer name is not registered: it then gives the name to
// layer 8 and uses that.
int AnimLayerNumber() {
    int layer = engine::LayerMask::NameToLayer(GpWorld::AnimLayer);
    if (layer < 0) {
        engine::LayerMask::SetLayerName(8, GpWorld::AnimLayer);
        layer = 8;
    }
    return layer;
}

// Adapts a function without arguments to a message listener, for handlers that do not need the
// message's payload.
Listener<std::any> Call(void* owner, std::function<void()> fn) {
    return Listener<std::any>(owner, [fn = std::move(fn)](const std::any&) { fn(); });
}

// A click on a board object (a plate, a prop button, the crush-mode exit area).
class ClickListener2D final : public engine::Component, public engine::IPointerClickHandler {
  public:
    std::function<void()> onClick;
    // Gets the event itself, for handlers that need to know where the press happened. Either
    // callback may be left empty, and both run when both are set.
    std::function<void(const engine::PointerEventData&)> onClickAt;
    void OnPointerClick(engine::PointerEventData& e) override {
        if (onClick) onClick();
        if (onClickAt) onClickAt(e);
    }
};

// The 2D raycaster finds objects by their colliders, so a click listener without one would get no
// clicks. A collider that is already there is kept, with its size.
void EnsureCollider(GameObject* g) {
    if (!g->GetComponent<engine::BoxCollider2D>()) g->AddComponent<engine::BoxCollider2D>();
}

}  // namespace

// The new object keeps its local values under the parent, so it sits at the parent's origin.
Transform* GpNodeUtil::CreateChild(Transform* parent, const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(parent, false);
    return g->transform();
}

// The loader pointer refers to a member of the world, so an entity must not use it after the world
// is gone.
GpEntity::GpEntity(GpWorld* w) : world(w), loader(&w->loader) {}

// ---- prop buttons

namespace {
// Reads the picture straight from the loaded template, without creating an instance of it. A
// missing template or renderer gives null.
std::shared_ptr<engine::Sprite> TemplateSprite(const std::string& path) {
    auto tpl = engine::Resources::Load<GameObject>(path);
    if (!tpl) return nullptr;
    auto* r = tpl->GetComponent<SpriteRenderer>();
    return r ? r->sprite : nullptr;
}

struct PropIconCache {
    std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;
};

// A null result is stored as well, so a path without a picture is looked up once and then answered
// from the cache.
std::shared_ptr<engine::Sprite> CachedSprite(const std::string& path) {
    auto& cache = PerEngine<PropIconCache>().sprites;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    return cache[path] = TemplateSprite(path);
}
}  // namespace

// Sets the right picture at once but does not subscribe. Listening is a separate step because the
// object may still be copied or moved after construction.
PropUI::PropUI(int32_t propId, Transform* numRoot, Transform* numText, SpriteRenderer* stopRender,
               SpriteRenderer* adRender, SpriteRenderer* propIcon, PropIcon* propui,
               BoardPlayer* player)
    : propId_(propId),
      numRoot_(numRoot),
      numText_(numText),
      stopRender_(stopRender),
      adRender_(adRender),
      propIcon_(propIcon),
      propui_(propui),
      player_(player) {
    ApplyVariant();
}

// Call this once the object is at its final address, since the listener captures this. Clearing
// first keeps a repeated call from adding a second subscription.
void PropUI::Listen() {
    subs_.clear();
    subs_.push_back(CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::GiftsSwitchChanged,
        Listener<std::any>(this, [this](const std::any&) { ApplyVariant(); })));
}

void PropUI::SetState(int32_t state) {
    // A state outside 0 to 2 is ignored, and the button keeps showing the one it had.
    if (state < 0 || state > 2) return;
    state_ = state;
    // Exactly one of the three markers is on at a time: the count for 0, the stop sign for 1 and
    // the ad sign for 2. Markers absent from the template are skipped.
    if (numRoot_) numRoot_->gameObject()->SetActive(state == 0);
    if (stopRender_) stopRender_->gameObject()->SetActive(state == 1);
    if (adRender_) adRender_->gameObject()->SetActive(state == 2);
}

void PropUI::SetCount(int32_t count) {
    countText_ = std::to_string(count);
    // The count is passed on as the name of the text object; this method does not touch a text
    // component.
    if (numText_) numText_->gameObject()->set_name(countText_);
}

// Picks between the two pictures by the player's gifts switch. Without a player the switch counts
// as off.
void PropUI::ApplyVariant() {
    if (!propIcon_ || !propui_) return;
    const bool gifts = player_ && player_->IsGiftsSwitchOn();
    propIcon_->sprite = PictureVariant(gifts) != 0 ? propui_->whitelist : propui_->blacklist;
}

// Prop 1 with variant 0 gives the path "Atlas/prop/props1_0".
std::shared_ptr<engine::Sprite> PropUI::GetPropSprite(int32_t variant) {
    return CachedSprite("Atlas/prop/props" + std::to_string(propId_) + "_" +
                        std::to_string(variant));
}

// The switch chooses which table value is read, and callers then test that value against zero.
// Which picture belongs to which switch position is therefore decided by the table.
int32_t PictureVariant(bool gifts) {
    const CommonVOStatic* common = CommonVOStatic::Instance();
    return gifts ? common->whitelist : common->blacklist;
}

// Just the universal prop has two small pictures; skip and bomb look the same in both variants.
std::shared_ptr<engine::Sprite> PropIcons::GetSmallPropSprite(PropType type, bool gifts) {
    const bool first = PictureVariant(gifts) != 0;
    switch (type) {
        case PropType::Universal:
            return CachedSprite(first ? "Atlas/prop/props0_0" : "Atlas/prop/props0_1");
        case PropType::Skip:
            return CachedSprite("Atlas/prop/props1_0");
        case PropType::Bomb:
            return CachedSprite("Atlas/prop/props2_0");
    }
    // Reached for a value outside the three listed types.
    return nullptr;
}

// The big pictures are numbered from 1 where the small ones start at 0, so the variant number
// cannot be carried over between the two sets.
std::shared_ptr<engine::Sprite> PropIcons::GetPropSprite(PropType type, bool gifts) {
    const bool first = PictureVariant(gifts) != 0;
    switch (type) {
        case PropType::Universal:
            return CachedSprite(first ? "Atlas/bigIcon/propBig_0_1" : "Atlas/bigIcon/propBig_0_2");
        case PropType::Skip:
            return CachedSprite("Atlas/bigIcon/propBig_1_1");
        case PropType::Bomb:
            return CachedSprite("Atlas/bigIcon/propBig_2_1");
    }
    return nullptr;
}

// ---- board grid

CheckboardEny::CheckboardEny(GpWorld* w) : GpEntity(w) {
    entityType = EntityType::CheckerBoard;
    boardObject = InstantiateTemplate(*loader, "Prefab/checkerboard");
    if (!boardObject)
        throw std::runtime_error("the board template \"Prefab/checkerboard\" is missing");
    boardRoot = boardObject->transform();
    boardRoot->SetParent(world->enyRoot, false);
    auto find = [&](Transform* from, const std::string& path) { return from->Find(path); };
    turntableRoot = find(boardRoot, "TurntableRoot");
    const int32_t slots = world->services.config.preselectionCnt;
    // The three lists grow together, one entry per slot even where a node is not found, so that an
    // index always means the slot of that number.
    for (int32_t i = 0; i < slots; ++i) {
        const std::string n = std::to_string(i);
        slotAnchors.push_back(find(boardRoot, "TurntableRoot/nowDice" + n));
        turntables.push_back(find(boardRoot, "TurntableRoot/Turntable" + n));
        dragHandles.push_back(find(boardRoot, "TurntableRoot/empty" + n));
    }
    spawnPoint = find(boardRoot, "dices/nowDiceBegin");
    boardBg = find(boardRoot, "bg/dice_bg");
    diceRoot = boardBg ? find(boardBg, "diceRoot") : nullptr;
    centreCell = boardBg ? find(boardBg, "dicebgs/12") : nullptr;
    noSpaceBanner = find(boardRoot, "backbg");
    noSpaceText = find(boardRoot, "backbg/NO");
    praiseRoot = find(boardRoot, "fonts");
    iconRoot = find(boardRoot, "iconRoot");
    crushMask = find(boardRoot, "bg/diceBg");
    for (int32_t k = 0; k < 3; ++k) {
        Transform* b = find(boardRoot, "TurntableRoot/prop/btn_props" + std::to_string(k));
        // A template without this button leaves a default PropUI in the array, and the other
        // buttons keep their places.
        if (!b) continue;
        SpriteRenderer* ad = nullptr;
        SpriteRenderer* stop = nullptr;
        SpriteRenderer* picture = nullptr;
        PropIcon* icons = nullptr;
        if (Transform* t = b->Find("icon_ad")) ad = t->gameObject()->GetComponent<SpriteRenderer>();
        if (Transform* t = b->Find("img_stop"))
            stop = t->gameObject()->GetComponent<SpriteRenderer>();
        if (Transform* t = b->Find("icon")) {
            picture = t->gameObject()->GetComponent<SpriteRenderer>();
            // The template format carries no custom components: the two pictures are the
            // prop's sprites of both variants.
            icons = t->gameObject()->AddComponent<PropIcon>();
            icons->whitelist = TemplateSprite("Atlas/prop/props" + std::to_string(k) + "_0");
            icons->blacklist = TemplateSprite("Atlas/prop/props" + std::to_string(k) + "_1");
        }
        // The PropUI is built as a temporary and assigned into the array. Listen comes after that,
        // because a subscription made on the temporary would point to an object that no longer
        // exists.
        propButtons[static_cast<size_t>(k)] =
            PropUI(k, b->Find("numicon"), b->Find("numicon/num"), stop, ad, picture, icons,
                   world->services.player);
        propButtons[static_cast<size_t>(k)].Listen();
        // A tap on a prop button goes to the rules' handler of that prop.
        GameObject* g = b->gameObject();
        EnsureCollider(g);
        GpWorld* wd = world;
        // The world pointer and k are captured by value, since the loop variable is gone by the
        // time of a tap.
        g->AddComponent<ClickListener2D>()->onClick = [wd, k] {
            if (k == 0)
                wd->playSys.OnUniversalClick();
            else if (k == 1)
                wd->playSys.OnSkipClick();
            else
                wd->playSys.OnBombClick();
        };
    }
    if (crushMask) {
        // The exit area's sprite covers the whole screen, the board included: a tap on the board
        // is the dice entity's (a die is bombed, an empty cell spends nothing and the bomb stays
        // armed), so only a tap off the board leaves crush mode.
        EnsureCollider(crushMask->gameObject());
        GpWorld* wd = world;
        crushMask->gameObject()->AddComponent<ClickListener2D>()->onClickAt =
            [wd](const engine::PointerEventData& e) {
                if (wd->dicesEny && wd->dicesEny->IsOnBoard(e.pressPosition)) return;
                wd->playSys.OnCrushExitClick();
            };
    }
    // Init uses the nodes found above, so it has to come after the lookups.
    Init();
    // Replaces the empty root made in GpWorld::Init, so the dice hang from the board background
    // and move with it. The dice entity is constructed after this one.
    world->dicesRoot = boardBg;
}

void CheckboardEny::Init() {
    boardRoot->set_localPosition({0, 0, 0});
    // The first plate alone gets a tap handler, which reports slot 0.
    if (!turntables.empty() && turntables[0]) {
        GameObject* plate = turntables[0]->gameObject();
        EnsureCollider(plate);
        GpWorld* wd = world;
        plate->AddComponent<ClickListener2D>()->onClick = [wd] {
            wd->playSys.OnControlPanelClick(0);
        };
    }
    if (noSpaceBanner) noSpaceBanner->gameObject()->SetActive(false);
    // The bounds are taken before the fit; on the design aspect the fit moves nothing.
    ComputeBounds();
    FitScreen();
    // Animated copies and board pieces share one parent, while pieces waiting in the slots get one
    // parent for each slot.
    pieceParents[PieceType::animPiece] = {diceRoot};
    pieceParents[PieceType::chessPiece] = {diceRoot};
    pieceParents[PieceType::nowPiece] = slotAnchors;
}

// Works out the board's edges in world units around the centre cell. The table sizes are
// hundredths of a unit: five columns of 100 make a width of 5, so a centre at x = 0 gives edges at
// -2.5 and 2.5.
void CheckboardEny::ComputeBounds() {
    const BoardConfig& c = world->services.config;
    const Vector3 centre = centreCell->position();
    const CommonVOStatic* common = CommonVOStatic::Instance();
    const float w = static_cast<float>(common->dice2x_w * c.chess_col) / 100.0f;
    const float h = static_cast<float>(common->dice2x_h * c.chess_row) / 100.0f;
    boardLeft = centre.x - w * 0.5f;
    boardBottom = centre.y - h * 0.5f;
    boardTop = boardBottom + h;
    boardRight = boardLeft + w;
    const Vector3 bg = boardBg->position();
    engine::Debug::Log("得到边界:" + std::to_string(boardLeft) + "," + std::to_string(boardBottom) +
                       "," + std::to_string(boardRight) + "," + std::to_string(boardTop) +
                       ",中心点:(" + std::to_string(bg.x) + ", " + std::to_string(bg.y) + ")");
}

// Places the turntable and the board for the actual screen height. Without a camera both stay
// where the template put them.
void CheckboardEny::FitScreen() {
    engine::Camera* cam = world->MainCamera();
    if (!cam) return;
    auto* sr = boardBg->gameObject()->GetComponent<SpriteRenderer>();
    const float h = sr && sr->sprite ? sr->sprite->size().y : 0;
    const float bottom = cam->ViewportToWorldPoint({0, 0, 0}).y;
    const float top = cam->ViewportToWorldPoint({1, 1, 1}).y;
    engine::Debug::Log("得到场景MaxY:" + std::to_string(top) + "," + std::to_string(bottom));
    const float d = boardBg->position().y;
    Vector3 t = turntableRoot->position();
    // Puts the turntable midway between the screen's bottom and a line (h + 1.1) / 2 below the
    // board's centre. With bottom = -6.4, centre at 1 and h = 6.9 that line is at -3, and the
    // turntable goes to -4.7. The board's position from before the shift below is used.
    t.y = (bottom + (d - (h + 1.1f) * 0.5f)) * 0.5f;
    turntableRoot->set_position(t);
    const float m = cam->ViewportToWorldPoint({0.5f, 0.5f, 0}).y;
    engine::Debug::Log("得到场景MaxY:" + std::to_string(top) + "," + std::to_string(bottom));
    // Half of 1280 at 100 to the unit is 6.4, the same size that GpWorld::Create gives a camera it
    // makes itself.
    constexpr float designSize = 1280.0f * 0.5f / 100.0f;
    Vector3 b = boardBg->position();
    // Scales the board's distance from the screen's middle by the ratio of the camera sizes. With
    // the middle at 0, a board at y = 1 moves to 1.25 when the camera size is 8, and stays put at
    // 6.4.
    b.y = m + (b.y - m) * (cam->orthographicSize() / designSize);
    boardBg->set_position(b);
}

// The slot is not checked; it must be below the configured slot count.
Vector3 CheckboardEny::GetSlotAnchor(int32_t slot) const {
    return slotAnchors[static_cast<size_t>(slot)]->position();
}

// Gives four points per slot around its anchor, in the order left, top, right, bottom. The
// arguments are half the width and half the height.
std::vector<std::array<Vector3, 4>> CheckboardEny::SlotPoints(float w, float h) const {
    std::vector<std::array<Vector3, 4>> out;
    for (size_t a = 0; a < slotAnchors.size(); ++a) {
        const Vector3 p = GetSlotAnchor(static_cast<int32_t>(a));
        out.push_back({p - Vector3{w, 0, 0}, p + Vector3{0, h, 0}, p + Vector3{w, 0, 0},
                       p - Vector3{0, h, 0}});
    }
    return out;
}

// Calculated on the first call and kept from then on. These are world positions, so they reflect
// where the anchors stood at that call.
const std::vector<std::array<Vector3, 4>>& CheckboardEny::GetSmallSlotPositions() {
    if (small_.empty()) small_ = SlotPoints(dice_w() / 100 * 0.5f, dice_h() / 100 * 0.5f);
    return small_;
}

const std::vector<std::array<Vector3, 4>>& CheckboardEny::GetBigSlotPositions() {
    if (big_.empty()) big_ = SlotPoints(dice2x_w() / 100 * 0.5f, dice2x_h() / 100 * 0.5f);
    return big_;
}

// Offsets of the cells from the board's middle, indexed by column and then row. Three columns of
// width 1 give -1, 0 and 1. Being relative, the stored values stay right when the world's root
// moves.
const std::vector<std::vector<Vector3>>& CheckboardEny::GetCellOffsets() {
    if (cellOffsets_.empty()) {
        const BoardConfig& k = world->services.config;
        const float c = dice2x_w() / 100, r = dice2x_h() / 100;
        const Vector3 origin{-(c * static_cast<float>(k.chess_col - 1) * 0.5f),
                             -(r * static_cast<float>(k.chess_row - 1) * 0.5f), 0};
        cellOffsets_.assign(static_cast<size_t>(k.chess_col), {});
        for (int32_t i = 0; i < k.chess_col; ++i)
            for (int32_t j = 0; j < k.chess_row; ++j)
                cellOffsets_[static_cast<size_t>(i)].push_back(
                    origin + Vector3{c * static_cast<float>(i), r * static_cast<float>(j), 0});
    }
    return cellOffsets_;
}

// The four size getters return raw table values; callers divide by 100 to get world units.
float CheckboardEny::dice_w() const {
    return static_cast<float>(CommonVOStatic::Instance()->dice_w);
}
float CheckboardEny::dice_h() const {
    return static_cast<float>(CommonVOStatic::Instance()->dice_h);
}
float CheckboardEny::dice2x_w() const {
    return static_cast<float>(CommonVOStatic::Instance()->dice2x_w);
}
float CheckboardEny::dice2x_h() const {
    return static_cast<float>(CommonVOStatic::Instance()->dice2x_h);
}

// Adds the centre cell's current position to the stored offset. Both indices must lie inside the
// grid, as neither is checked.
Vector3 CheckboardEny::CellWorldPosition(int32_t x, int32_t y) {
    return GetCellOffsets()[static_cast<size_t>(x)][static_cast<size_t>(y)] +
           centreCell->position();
}

// The argument is not used: the word is drawn among the first three entries, and is the first one
// when there is no source of draws. The caller owns the new object and has to destroy it.
SpriteRenderer* CheckboardEny::CreatePraiseWord(const std::string&) {
    BoardDraws* draws = world->services.draws;
    int32_t pick = draws ? draws->UniformIndex(3) : 0;
    if (pick < 0) pick = 0;
    // The praise words come through the resource manager, not the world's loader: each is made
    // once per praise and destroyed by its animation.
    GameObject* g =
        ResMgr::Instance()->SyncInstantiate("Atlas/" + praiseWords[static_cast<size_t>(pick)]);
    if (!g) return nullptr;
    g->transform()->SetParent(praiseRoot, false);
    g->transform()->set_localPosition({0, 0, 0});
    // The animation camera renders just this layer, so the word and its children must all be on
    // it.
    SetLayerWithChildren(g, AnimLayerNumber());
    return g->GetComponent<SpriteRenderer>();
}

// The object is created without a parent; the caller places it and destroys it after its
// animation.
GameObject* CheckboardEny::CreateCongratulations() {
    return InstantiateSkeleton("Skeleton/congratulations", nullptr);
}

void CheckboardEny::Dispose() {
    GpEntity::Dispose();
    for (PropUI& ui : propButtons) ui.Dispose();
    // The engine may have destroyed the board already, for instance together with its parent, so
    // this is checked before destroying it here.
    if (boardObject && !boardObject->IsDestroyed()) engine::Object::Destroy(boardObject);
    boardObject = nullptr;
    boardRoot = nullptr;
}

// ---- skeletons

GameObject* InstantiateTemplate(DynamicAssetLoader& loader, const std::string& path,
                                Transform* parent) {
    GameObject* g = loader.SyncInstantiate(path);
    if (g && parent) g->transform()->SetParent(parent, false);
    return g;
}

// Builds a skeleton object from a JSON description, of which it keeps the animations' names and
// durations. Unreadable text or malformed JSON gives null.
GameObject* InstantiateSkeleton(const std::string& path, Transform* parent) {
    auto text = engine::Resources::LoadText(path);
    if (!text) return nullptr;
    // With exceptions turned off, a parse error comes back as a discarded value, which the next
    // line tests.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) return nullptr;
    auto data = std::make_shared<engine::SkeletonData>();
    for (const auto& a : doc.value("animations", nlohmann::json::array())) {
        engine::SkeletonAnimationInfo info;
        info.name = a.value("name", std::string());
        info.duration = a.value("duration", 0.0f);
        data->animations.push_back(info);
    }
    const auto slash = path.rfind('/');
    // The object is named after the last part of the path: "Skeleton/congratulations" becomes
    // "congratulations", and a path without a slash is used whole.
    GameObject* g = GameObject::Create(path.substr(slash == std::string::npos ? 0 : slash + 1));
    if (parent) g->transform()->SetParent(parent, false);
    g->AddComponent<engine::SkeletonAnimation>()->Initialize(data);
    g->AddComponent<engine::MeshRenderer>();
    return g;
}

SkeletonEny::SkeletonEny(GpWorld* w) : GpEntity(w) {
    entityType = EntityType::Skeleton;
}

// Returns an active effect, reusing the first one that is switched off. The user must switch the
// effect off when it ends, or it stays taken and the pool grows.
engine::SkeletonAnimation* SkeletonEny::Take() {
    for (auto* e : effects)
        if (!e->gameObject()->activeSelf()) {
            e->gameObject()->SetActive(true);
            return e;
        }
    GameObject* g = InstantiateSkeleton(effectPath, nullptr);
    if (!g) return nullptr;
    auto* anim = g->GetComponentInChildren<engine::SkeletonAnimation>(true);
    g->SetActive(true);
    effects.push_back(anim);
    return anim;
}

void SkeletonEny::Dispose() {
    GpEntity::Dispose();
    for (size_t i = 0; i < effects.size(); ++i)
        engine::Object::Destroy(effects[i]->gameObject(), static_cast<float>(i) * 0.1f);
    effects.clear();
}

// ---- world

GpWorld* GpWorld::Me() {
    return EngineSlot<WorldSlot, WorldSlot>().me;
}

engine::Camera* GpWorld::MainCamera() const {
    return engine::Camera::main();
}

// Sets up everything the board needs in order to be seen and tapped. An existing main camera is
// used with its own settings; otherwise one is made at the world's position.
GpWorld* GpWorld::Create(GpWorldServices services) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        GameObject* c = GameObject::Create("Main Camera");
        c->set_tag("MainCamera");
        c->transform()->set_position({WorldPos.x, WorldPos.y, -10});
        cam = c->AddComponent<engine::Camera>();
        cam->set_orthographic(true);
        cam->set_orthographicSize(6.4f);
    }
    // The board's objects take pointer events through the main camera's 2D raycaster; the camera
    // manager holds it so that it can keep taps from the world while a blocking panel is open.
    CameraMgr* cameras = CameraMgr::Instance();
    engine::Physics2DRaycaster* raycaster = EventPassUtil::GetOrAddRaycaster2D(cam);
    cameras->SetRaycaster2D(raycaster);
    // A blocking panel may be open already when the world is created, so the new raycaster has to
    // take over the disabled state.
    if (!cameras->IsRaycastEnabled()) EventPassUtil::SetRaycaster2DEnabled(raycaster, false);
    GameObject* g = GameObject::Create("[GpWorld]");
    g->transform()->set_position(WorldPos);
    auto* world = g->AddComponent<GpWorld>();
    world->Init(std::move(services));
    // The world is registered before WorldCreated is sent, so that listeners can reach it through
    // Me. During Init, Me does not return this world yet.
    EngineSlot<WorldSlot, WorldSlot>().me = world;
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::WorldCreated, std::any());
    GameObject* animCam = GameObject::Create("AnimCamera");
    animCam->transform()->set_position({WorldPos.x, WorldPos.y, -10});
    auto* ac = animCam->AddComponent<engine::Camera>();
    ac->set_orthographic(true);
    // The same size and position as a main camera made above, so that animated objects line up
    // with the board beneath them.
    ac->set_orthographicSize(cam->orthographicSize());
    // The layer's bit is added explicitly because AnimLayerNumber may be the call that registers
    // the name, and the order in which the two operands are evaluated is not fixed.
    ac->set_cullingMask(engine::LayerMask::GetMask({AnimLayer}) | (1 << AnimLayerNumber()));
    // Clearing just the depth keeps the main camera's picture, and the higher depth value draws
    // this camera's objects on top of it.
    ac->set_clearFlags(engine::CameraClearFlags::Depth);
    ac->set_depth(cam->depth() + 5);
    return world;
}

// The order matters. The services come first because the entities read the config from them, the
// roots precede the board that hangs from them, and the board precedes the dice because it resets
// dicesRoot. The rules begin once all three entities exist.
void GpWorld::Init(GpWorldServices s) {
    services = std::move(s);
    root = transform();
    enyRoot = GpNodeUtil::CreateChild(root, "[enyRoot]");
    dicesRoot = GpNodeUtil::CreateChild(root, "[dicesRoot]");
    playSys.Init(this, services.config, services.draws, services.player);
    animSys.Init(this);
    flyIconSys.Init(this);
    checkboardEny = std::make_unique<CheckboardEny>(this);
    dicesEny = std::make_unique<DicesEny>(this);
    skeletonEny = std::make_unique<SkeletonEny>(this);
    playSys.Begin();
    auto* d = GameMsgDispatcher::Instance();
    subs_.push_back(d->Subscribe(GameMsg::EnterGame, Call(this, [this] { OnShowWorld(); })));
    subs_.push_back(d->Subscribe(GameMsg::EnterLobby, Call(this, [this] { OnHideWorld(); })));
}

void GpWorld::OnShowWorld() {
    if (root) root->set_position(WorldPos);
}
// The world is moved away and not switched off, so its objects stay active and Update goes on
// running.
void GpWorld::OnHideWorld() {
    if (root) root->set_position(hidePos);
}

void GpWorld::Update() {
    // A disposed entity may still be held by its pointer, so the flag is checked as well.
    if (checkboardEny && !checkboardEny->isDisposed) checkboardEny->Tick();
    if (dicesEny && !dicesEny->isDisposed) dicesEny->Tick();
    animSys.Tick();
}

// Subscriptions go first so that no message reaches a world that is half taken down.
void GpWorld::Dispose() {
    subs_.clear();
    playSys.Dispose();
    animSys.Dispose();
    flyIconSys.Dispose();
    if (dicesEny) dicesEny->Dispose();
    // The slot is emptied only if it still points here; a newer world that has taken it over stays
    // registered.
    if (GpWorld::Me() == this) EngineSlot<WorldSlot, WorldSlot>().me = nullptr;
    engine::Object::Destroy(gameObject());
}

// Takes the oldest gift step off the rules' queue, or gives nothing when the queue is empty.
std::optional<GiftPkgData> GpWorld::TakeGiftStep() {
    auto& queue = playSys.MutableGiftQueue();
    if (queue.empty()) return std::nullopt;
    GiftPkgDataPtr record = std::move(queue.front());
    queue.pop_front();
    // The contents are copied before the record goes back to its pool, because a released record
    // may be filled again for another gift.
    GiftPkgData step = *record;
    GiftPkgDataPool::Release(std::move(record));
    return step;
}

// Collects the slot's renderers and their target positions at the time of the call. If the request
// is queued, it later runs with these and not with newer ones.
void GpWorld::RequestRotate(int32_t slot, int32_t count, int32_t state, Done done) {
    animSys.RequestRotate(dicesEny->GetPieceRenderers(slot),
                          dicesEny->GetSlotPositions(slot, count, state), std::move(done));
}

void GpWorld::DiceBack(int32_t slot, int32_t count, int32_t state, Done done) {
    animSys.DiceBack(slot, count, state, std::move(done));
}

void GpWorld::PlayMergeAnim(const DiceMergeData& merge, Done done) {
    animSys.PlayMergeAnim(merge, std::move(done), nullptr);
}

void GpWorld::GameOver(const std::vector<PieceData>& dice, Done done) {
    animSys.GameOver(dice, std::move(done));
}

// Swaps a die for an explosion and drops it from the board's cell. A cell without a renderer is
// left alone and nothing plays.
void GpWorld::DicesCrush(int32_t x, int32_t y) {
    SpriteRenderer* r = dicesEny->BoardRenderer(x, y);
    if (!r) return;
    animSys.DicesCrush(r);
    r->gameObject()->SetActive(false);
    dicesEny->ForgetCell(x, y);
}

// Button k of the data goes to button k of the board, so the data must not hold more entries than
// the board has buttons.
void GpWorld::ShowPropButtons(const PropButtons& buttons) {
    for (size_t k = 0; k < buttons.size(); ++k) {
        checkboardEny->propButtons[k].SetCount(buttons[k].count);
        checkboardEny->propButtons[k].SetState(buttons[k].state);
    }
}

// Sounds go to the audio manager when the application has one; a headless world plays none.
void GpWorld::PlayGameAudio(const std::string& name) {
    if (AudioMgr* audio = AudioMgr::Existing()) audio->PlayGameAudio(name);
}
void GpWorld::PlayOnceEffect(const std::string& name) {
    if (AudioMgr* audio = AudioMgr::Existing()) audio->PlayOnceEffect(name);
}

// ---- manager

void GpMgr::Init() {
    subs_.push_back(CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchCreateWorld, Call(this, [this] { OnCreateWorld(); })));
}

void GpMgr::DisposeBefore() {
    subs_.clear();
    // The engine may have destroyed the world before the manager is shut down, so this is checked
    // before disposing it.
    if (world && !world->IsDestroyed()) world->Dispose();
    world = nullptr;
}

// The services are passed as a copy and kept here, so a later launch message can create another
// world. Table config is read anew each time.
void GpMgr::OnCreateWorld() {
    if (services_.configFromTables) services_.config = BoardConfig::FromModels();
    world = GpWorld::Create(services_);
    // Runs after Create because the world subscribes to the enter messages in Init; sent earlier,
    // they would not reach it.
    RestoreSavedGame(world->playSys);
}

// Resumes a saved game if it can be loaded and its data version equals the configured one; a save
// of version 2 under a config of 3 leads to the lobby. One of the two enter messages is sent in
// either case, and the result says whether a game was restored.
bool GpMgr::RestoreSavedGame(GpPlaySys& rules) {
    auto* d = GameMsgDispatcher::Instance();
    if (rules.HasSavedGame()) {
        std::optional<ChessData> saved = rules.LoadSavedGame();
        if (saved && saved->dataVer == rules.Config().playDataVer) {
            // Sent before the data is set, so the world is already back in its place when the
            // rules start to fill the board.
            d->Dispatch(GameMsg::EnterGame, std::any());
            rules.SetData(std::move(*saved));
            return true;
        }
    }
    d->Dispatch(GameMsg::EnterLobby, std::any());
    return false;
}

}  // namespace pelorim
