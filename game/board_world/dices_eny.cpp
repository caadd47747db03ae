/*
 * Shows the dice on the board and in the offer slots, and turns pointer input into moves for the
 * rules in world->playSys. Renderers come from pools, one per PieceType: TakeRenderer reuses an
 * inactive one or creates one, and deactivating its game object is what gives it back. A drag
 * moves a slot's dice with their handle until OnSlotEndDrag turns their positions into cells and
 * calls PushPiece. In crush mode Tick maps a new touch to a cell and calls CrushDie. Drawing and
 * dragging use checkboardEny unchecked, so it must exist by then.
 */
#include <exception>

#include "engine/collider.h"
#include "engine/debug.h"
#include "engine/event_system.h"
#include "engine/layers.h"
#include "engine/resources.h"
#include "framework/components/ui_util.h"
#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/board_world/gp_world.h"
#include "game/data/vo_common.gen.h"

namespace pelorim {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector3;

namespace {

// The table is indexed by the enum's number, so its order must follow DiceType. Number 0 and
// anything past the end give an empty name.
const char* DiceName(DiceType t) {
    static constexpr const char* names[] = {"",       "dice_1", "dice_2", "dice_3",
                                            "dice_4", "dice_5", "dice_6", "dice_7",
                                            "dice_8", "dice_9", "dice_B"};
    const auto i = static_cast<size_t>(t);
    return i < std::size(names) ? names[i] : "";
}

// Type number 3 gives "Atlas/dice/dice_3" in style 0 and "Atlas/dice/dice_3_2x" in style 1; any
// other style gives an empty path.
std::string DicePath(DiceType t, int32_t style) {
    if (style == 0) return std::string("Atlas/dice/") + DiceName(t);
    if (style == 1) return std::string("Atlas/dice/") + DiceName(t) + "_2x";
    return {};
}

// Sits on a drag handle and passes its pointer events on. The handles belong to the checkboard and
// can still receive events after Dispose, hence the isDisposed checks. target is a raw pointer
// used without a null check, so it must be set as soon as the component is added and must outlive
// it.
class HandleForwarder final : public engine::Component,
                              public engine::IPointerClickHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
  public:
    DicesEny* target = nullptr;
    void OnPointerClick(engine::PointerEventData& e) override {
        if (!target->isDisposed) target->OnSlotClick(e);
    }
    void OnBeginDrag(engine::PointerEventData& e) override {
        if (!target->isDisposed) target->OnSlotBeginDrag(e);
    }
    void OnDrag(engine::PointerEventData& e) override {
        if (!target->isDisposed) target->OnDrag(e);
    }
    void OnEndDrag(engine::PointerEventData& e) override {
        if (!target->isDisposed) target->OnSlotEndDrag(e);
    }
};

// Setting the layer on the parent does not reach its children, so the whole tree is walked.
void SetLayerDeep(GameObject* g, int layer) {
    g->set_layer(layer);
    for (int i = 0; i < g->transform()->childCount(); ++i)
        SetLayerDeep(g->transform()->GetChild(i)->gameObject(), layer);
}

bool TouchFreeOfUI() {
    return UIUtil::IsTouchFreeOfUI();
}

}  // namespace

DicesEny::DicesEny(GpWorld* w) : GpEntity(w) {
    entityType = EntityType::dices;
    const float scale = CommonVOStatic::Instance()->diceNormalScale;
    normalScale = {scale, scale, scale};
    const auto slots = static_cast<size_t>(world->services.config.preselectionCnt);
    slotRenderers.assign(slots, {});
    for (int32_t p = 0; p <= static_cast<int32_t>(PieceType::smallanimPiece); ++p)
        rendererPools[static_cast<PieceType>(p)] = {};
    auto* d = GameMsgDispatcher::Instance();
    subs_.push_back(d->SubscribePriority(
        GameMsg::CrushModeOn, Listener<std::any>(this, [this](const std::any&) { OnCrushOn(); })));
    subs_.push_back(
        d->SubscribePriority(GameMsg::CrushModeOff,
                             Listener<std::any>(this, [this](const std::any&) { OnCrushOff(); })));
    subs_.push_back(d->Subscribe(
        GameMsg::EnterLobby, Listener<std::any>(this, [this](const std::any&) { OnHideWorld(); })));
}

// Without a player service the gifts switch counts as off. The style is read each time a renderer
// is taken, so a change of the switch shows on dice drawn later, not on those already out.
int32_t DicesEny::Style() const {
    return PictureVariant(world->services.player && world->services.player->IsGiftsSwitchOn());
}

// Cached per style and type. A template that is missing or has no renderer is cached as null, so
// it is not loaded again.
std::shared_ptr<engine::Sprite> DicesEny::SpriteOf(DiceType type, int32_t style) {
    auto& cache = spriteCache[style];
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    auto tpl = engine::Resources::Load<GameObject>(DicePath(type, style));
    std::shared_ptr<engine::Sprite> sprite;
    if (tpl)
        if (auto* r = tpl->GetComponent<SpriteRenderer>()) sprite = r->sprite;
    cache[type] = sprite;
    return sprite;
}

// Pools are split by use, not by die type, so a reused object may last have shown another die.
// Sprite, rotation and scale are therefore reset here; position and sorting order are left to the
// caller.
SpriteRenderer* DicesEny::TakeRenderer(DiceType type, PieceType piece, int32_t parentIndex) {
    const int32_t style = Style();
    SpriteRenderer* found = nullptr;
    auto& pool = rendererPools[piece];
    for (SpriteRenderer* r : pool)
        if (!r->gameObject()->activeSelf()) {
            found = r;
            break;
        }
    if (!found) {
        GameObject* g = InstantiateTemplate(*loader, DicePath(type, style));
        if (!g) throw std::runtime_error("no die template at " + DicePath(type, style));
        auto* checkboard = world->checkboardEny.get();
        // parentIndex matters only for a new object; a reused one keeps the parent it was created
        // under.
        g->transform()->SetParent(checkboard->pieceParents[piece][static_cast<size_t>(parentIndex)],
                                  false);
        found = g->GetComponent<SpriteRenderer>();
        pool.push_back(found);
    }
    GameObject* g = found->gameObject();
    g->SetActive(true);
    g->transform()->set_localRotation(engine::Quaternion::identity());
    g->transform()->set_localScale({1, 1, 1});
    found->sprite = SpriteOf(type, style);
    return found;
}

// Counts all renderers created so far, in use or idle.
size_t DicesEny::PooledCount() const {
    size_t n = 0;
    for (const auto& [k, v] : rendererPools) n += v.size();
    return n;
}

void DicesEny::ShowOfferedPieces(const ChessData& data) {
    for (int32_t s = 0; s < static_cast<int32_t>(data.nowPiece.size()); ++s)
        ShowOfferedPiece(s, data.nowPiece[static_cast<size_t>(s)], data.NowPieceCnt(s),
                         data.nowPieceState[static_cast<size_t>(s)]);
}

// A single die sits on the slot's anchor whatever the state. Two dice take the two table entries
// named by SlotLayouts, where the mask keeps the state within 0 to 3: state 5 is read as 1. At
// most two positions come back.
std::vector<Vector3> DicesEny::GetSlotPositions(int32_t slot, int32_t count, int32_t state) {
    auto* b = world->checkboardEny.get();
    if (count == 1) return {b->GetSlotAnchor(slot)};
    std::vector<Vector3> out;
    const auto& table = b->GetSmallSlotPositions()[static_cast<size_t>(slot)];
    for (int32_t i = 0; i < count && i < 2; ++i)
        out.push_back(table[static_cast<size_t>(SlotLayouts[state & 3][i])]);
    return out;
}

// The same choice from the big table, whose spacing goes with the full scale the dice have while
// dragged.
std::vector<Vector3> DicesEny::GetDragPositions(int32_t slot, int32_t count, int32_t state) {
    auto* b = world->checkboardEny.get();
    if (count == 1) return {b->GetSlotAnchor(slot)};
    std::vector<Vector3> out;
    const auto& table = b->GetBigSlotPositions()[static_cast<size_t>(slot)];
    for (int32_t i = 0; i < count && i < 2; ++i)
        out.push_back(table[static_cast<size_t>(SlotLayouts[state & 3][i])]);
    return out;
}

// Replaces what the slot shows. Empty entries are skipped without using up a position: for an
// empty entry followed by a die, with count 1, the die goes to the first position.
void DicesEny::ShowOfferedPiece(int32_t slot, const std::vector<Piece>& dice, int32_t count,
                                int32_t state) {
    BindHandles();
    // Released before the loop, so that TakeRenderer can hand the same objects out again instead
    // of creating more.
    ReleaseSlot(slot);
    const auto positions = GetSlotPositions(slot, count, state);
    auto* b = world->checkboardEny.get();
    int32_t placed = 0;
    for (const Piece& p : dice) {
        if (placed >= count) break;
        if (!p.has) continue;
        SpriteRenderer* r = TakeRenderer(p.diceType, PieceType::nowPiece, slot);
        r->sortingOrder = SlotSortingOrder;
        r->transform()->set_localScale(normalScale);
        slotRenderers[static_cast<size_t>(slot)].push_back(r);
        // A drag leaves the handle where the pointer let go, so it is brought back to the anchor
        // together with the new dice.
        b->dragHandles[static_cast<size_t>(slot)]->set_position(b->GetSlotAnchor(slot));
        r->transform()->set_position(positions[static_cast<size_t>(placed)]);
        ++placed;
    }
    // While this flag is set OnSlotBeginDrag refuses the slot; the freshly drawn piece may be
    // dragged again.
    flyingBack_[static_cast<size_t>(slot)] = false;
    world->playSys.RefreshPropButtons();
}

void DicesEny::ReleaseSlot(int32_t slot) {
    for (SpriteRenderer* r : slotRenderers[static_cast<size_t>(slot)])
        r->gameObject()->SetActive(false);
    slotRenderers[static_cast<size_t>(slot)].clear();
}

// Runs on the first draw and then never again: a second forwarder on a handle would deliver each
// event twice. An existing collider is kept.
void DicesEny::BindHandles() {
    if (handlesBound) return;
    auto* b = world->checkboardEny.get();
    for (size_t i = 0; i < b->dragHandles.size(); ++i) {
        GameObject* g = b->dragHandles[i]->gameObject();
        if (auto* r = g->GetComponent<SpriteRenderer>()) r->sortingOrder = SlotSortingOrder;
        if (!g->GetComponent<engine::BoxCollider2D>()) g->AddComponent<engine::BoxCollider2D>();
        g->AddComponent<HandleForwarder>()->target = this;
        handleSlots[g] = static_cast<int32_t>(i);
        engine::Debug::Log("添加物体:" + g->name());
    }
    handlesBound = true;
}

int32_t DicesEny::SlotOf(const GameObject* handle) const {
    auto it = handleSlots.find(handle);
    return it == handleSlots.end() ? -1 : it->second;
}

// A click that comes while a drag is still on belongs to that gesture and is not passed to the
// rules.
void DicesEny::OnSlotClick(engine::PointerEventData& e) {
    if (!TouchFreeOfUI()) return;
    GameObject* under = e.pointerPress.get();
    engine::Debug::Log("选中的物体" + (under ? under->name() : std::string()));
    if (isDragging) return;
    const int32_t slot = SlotOf(under);
    if (slot >= 0) world->playSys.OnControlPanelClick(slot);
}

// Crush mode ends as soon as a drag is tried, even if the checks below then refuse it.
void DicesEny::OnSlotBeginDrag(engine::PointerEventData& e) {
    if (!TouchFreeOfUI()) return;
    if (isCrushMode) GameMsgDispatcher::Instance()->Dispatch(GameMsg::CrushModeOff, std::any());
    if (world->animSys.isRotating) return;
    // One piece at a time: a second finger, or a piece still flying back, does not start a drag.
    if (isDragging) return;
    const int32_t slot = SlotOf(e.pointerDrag.get());
    if (slot < 0 || flyingBack_[static_cast<size_t>(slot)]) return;
    const auto& data = world->playSys.Data();
    if (!data || data->NowPieceCnt(slot) == 0) return;
    // Set before the try block, so that after an exception the drag still counts as running and
    // OnSlotEndDrag can finish it. The pointer id ties later events to the finger that began.
    isDragging = true;
    dragSlot_ = slot;
    dragPointer_ = e.pointerId;
    world->PlayOnceEffect("nowDiceMove");
    try {
        const auto positions = GetDragPositions(slot, data->NowPieceCnt(slot),
                                                data->nowPieceState[static_cast<size_t>(slot)]);
        auto& rs = slotRenderers[static_cast<size_t>(slot)];
        for (size_t i = 0; i < rs.size() && i < positions.size(); ++i) {
            rs[i]->transform()->set_localScale(fullScale);
            rs[i]->transform()->set_position(positions[i]);
        }
        FollowPointer(slot, e);
    } catch (const std::exception&) {
        GameObject* under = e.pointerDrag.get();
        engine::Debug::LogError("拖拽出错:" + (under ? under->name() : std::string()));
    }
}

// Moves the handle to the pointer and shifts the dice by the same delta, so their spacing stays as
// set at the start of the drag. The target lies one and a half cells above the pointer: with
// dice2x_h at 120 a cell is 1.2 units high and the lift is 1.8. The handle's z is kept, since the
// screen point carries none.
void DicesEny::FollowPointer(int32_t slot, const engine::PointerEventData& e) {
    engine::Camera* cam = world->MainCamera();
    auto* b = world->checkboardEny.get();
    engine::Transform* handle = b->dragHandles[static_cast<size_t>(slot)];
    Vector3 target = cam->ScreenToWorldPoint({e.position.x, e.position.y, 0});
    target.z = handle->position().z;
    target = target + Vector3{0, b->dice2x_h() / 100 * 1.5f, 0};
    const Vector3 delta = target - handle->position();
    handle->set_position(handle->position() + delta);
    for (SpriteRenderer* r : slotRenderers[static_cast<size_t>(slot)])
        r->transform()->set_position(r->transform()->position() + delta);
}

void DicesEny::OnDrag(engine::PointerEventData& e) {
    if (!isDragging || e.pointerId != dragPointer_) return;
    FollowPointer(dragSlot_, e);
}

void DicesEny::OnSlotEndDrag(engine::PointerEventData& e) {
    if (!isDragging || e.pointerId != dragPointer_) return;
    const int32_t slot = dragSlot_;
    // One last move, so that the cells are worked out from the point of release and not from the
    // last drag event.
    FollowPointer(slot, e);
    // The drag state is cleared before PushPiece, so the rules never run with a drag still marked
    // as active.
    isDragging = false;
    dragSlot_ = -1;
    dragPointer_ = -1;
    const auto& data = world->playSys.Data();
    if (!data) return;
    std::vector<PieceData> cells;
    const auto& rs = slotRenderers[static_cast<size_t>(slot)];
    const auto& piece = data->nowPiece[static_cast<size_t>(slot)];
    for (size_t i = 0; i < rs.size(); ++i) {
        auto cell = WorldToCell(rs[i]->transform()->position());
        // All or nothing: one die off the board empties the list, and PushPiece is called with no
        // cells.
        if (!cell) {
            cells.clear();
            break;
        }
        cells.push_back(PieceData{(*cell)[0], (*cell)[1],
                                  i < piece.size() ? piece[i].diceType : DiceType::None});
    }
    world->playSys.PushPiece(slot, cells);
}

std::optional<std::array<int32_t, 2>> DicesEny::WorldToCell(Vector3 p) const {
    auto* b = world->checkboardEny.get();
    if (p.x < b->boardLeft || p.y < b->boardBottom || p.x >= b->boardRight || p.y >= b->boardTop)
        return std::nullopt;
    return std::array<int32_t, 2>{
        static_cast<int32_t>((p.x - b->boardLeft) / (b->dice2x_w() / 100)),
        static_cast<int32_t>((p.y - b->boardBottom) / (b->dice2x_h() / 100))};
}

void DicesEny::OnCrushOn() {
    isCrushMode = true;
    if (auto* m = world->checkboardEny->crushMask) m->gameObject()->SetActive(true);
}

void DicesEny::OnCrushOff() {
    isCrushMode = false;
    if (auto* m = world->checkboardEny->crushMask) m->gameObject()->SetActive(false);
}

// Leaves crush mode through the message and not by clearing the flag, so that the mask and any
// other listener follow.
void DicesEny::OnHideWorld() {
    if (isCrushMode) GameMsgDispatcher::Instance()->Dispatch(GameMsg::CrushModeOff, std::any());
}

std::optional<std::array<int32_t, 2>> DicesEny::ScreenToCell(engine::Vector2 screen) const {
    engine::Camera* cam = world->MainCamera();
    if (!cam) return std::nullopt;
    return WorldToCell(cam->ScreenToWorldPoint({screen.x, screen.y, 0}));
}

// Only a single finger that has just gone down counts, so holding or sliding does not crush more
// dice. Crush mode ends when CrushDie succeeds; after a miss it stays on for another try.
void DicesEny::Tick() {
    if (!isCrushMode || !TouchFreeOfUI()) return;
    if (engine::PointerInput::touchCount() != 1) return;
    const engine::Touch t = engine::PointerInput::GetTouch(0);
    if (t.phase != engine::TouchPhase::Began) return;
    auto cell = ScreenToCell(t.position);
    if (cell && world->playSys.CrushDie((*cell)[0], (*cell)[1]))
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::CrushModeOff, std::any());
}

// The cell's old die is given back first, so the pool may return that very object for the new one.
void DicesEny::DrawDie(int32_t x, int32_t y, DiceType type) {
    SpriteRenderer*& slot = boardRenderers[static_cast<size_t>(x)][static_cast<size_t>(y)];
    if (slot && slot->gameObject()->activeSelf()) {
        slot->gameObject()->SetActive(false);
        engine::Debug::Log("closeDiceGo:false," +
                           std::to_string(slot->gameObject()->GetInstanceID()));
    }
    SpriteRenderer* r = TakeRenderer(type, PieceType::chessPiece, 0);
    slot = r;
    r->sortingOrder = BoardSortingOrder;
    r->transform()->set_position(world->checkboardEny->CellWorldPosition(x, y));
}

void DicesEny::DrawBoard(const std::vector<std::vector<Piece>>& grid) {
    ClearBoard();
    for (size_t a = 0; a < grid.size(); ++a)
        for (size_t b = 0; b < grid[a].size(); ++b)
            if (grid[a][b].has)
                DrawDie(static_cast<int32_t>(a), static_cast<int32_t>(b), grid[a][b].diceType);
}

// The pointer must be dropped along with the deactivation. The pool may hand the renderer to
// another cell, and a pointer left here would later switch off that cell's die.
void DicesEny::ForgetCell(int32_t x, int32_t y) {
    SpriteRenderer*& slot = boardRenderers[static_cast<size_t>(x)][static_cast<size_t>(y)];
    if (slot) slot->gameObject()->SetActive(false);
    slot = nullptr;
}

void DicesEny::ClearBoard() {
    for (size_t x = 0; x < 5; ++x)
        for (size_t y = 0; y < 5; ++y) ForgetCell(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

void DicesEny::RedrawCell(int32_t x, int32_t y, const Piece& cell) {
    ForgetCell(x, y);
    if (cell.has) DrawDie(x, y, cell.diceType);
}

// A die already on the cell is returned as it is, even if its type differs from the one asked for.
SpriteRenderer* DicesEny::GetOrDrawDie(int32_t x, int32_t y, DiceType type) {
    if (!BoardRenderer(x, y)) DrawDie(x, y, type);
    return BoardRenderer(x, y);
}

// The position is left to the caller. If the animation layer does not exist NameToLayer gives a
// negative number, and the die keeps its layer.
SpriteRenderer* DicesEny::TakeAnimDie(DiceType type) {
    SpriteRenderer* r = TakeRenderer(type, PieceType::animPiece, 0);
    int layer = engine::LayerMask::NameToLayer(GpWorld::AnimLayer);
    if (layer >= 0) SetLayerDeep(r->gameObject(), layer);
    r->sortingOrder = 0;
    return r;
}

SpriteRenderer* DicesEny::TakeAnimDieAt(int32_t x, int32_t y, DiceType type) {
    SpriteRenderer* r = TakeAnimDie(type);
    r->transform()->set_position(world->checkboardEny->CellWorldPosition(x, y));
    return r;
}

// The subscriptions go first, so no message reaches the entity while its renderers are being
// dropped. Destruction is spread out, one object every 0.1 seconds: with 30 pooled renderers the
// last one goes after 2.9 seconds.
void DicesEny::Dispose() {
    GpEntity::Dispose();
    subs_.clear();
    for (auto& s : slotRenderers) s.clear();
    int n = 0;
    for (auto& [k, pool] : rendererPools)
        for (SpriteRenderer* r : pool)
            engine::Object::Destroy(r->gameObject(), static_cast<float>(n++) * 0.1f);
    rendererPools.clear();
}

}  // namespace pelorim
