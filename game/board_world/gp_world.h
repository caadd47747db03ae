// The board world: the dice board drawn in engine world space. GpWorld is the component on the
// world's root "[GpWorld]"; it owns the rules, the animations, the fly icons and three entities
// (the board grid, the dice, the explosion pool), and carries out what the rules ask of the board
// (GpBoardView). GpMgr creates the world when start-up shows its first screen and restores a saved
// game. Main thread only.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/event_data.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/routine.h"
#include "engine/skeleton.h"
#include "engine/tween.h"
#include "framework/core/subscription.h"
#include "framework/res/dynamic_asset_loader.h"
#include "game/board/board_config.h"
#include "game/board/board_draws.h"
#include "game/board/board_player.h"
#include "game/board/gp_board_view.h"
#include "game/board/gp_play_sys.h"
#include "game/board/prop_model.h"
#include "game/data/shared_records.h"

namespace pelorim {

class GpWorld;

struct GpNodeUtil {
    // A new object under `parent`, at the parent's origin.
    static engine::Transform* CreateChild(engine::Transform* parent, const std::string& name);
};

class GpEntity {
  public:
    explicit GpEntity(GpWorld* world);
    virtual ~GpEntity() = default;
    virtual void Dispose() { isDisposed = true; }

    GpWorld* world = nullptr;
    DynamicAssetLoader* loader = nullptr;
    EntityType entityType = EntityType::None;
    bool isDisposed = false;
};

// The two pictures of a prop button: the first for a non-zero picture variant, the second for 0.
class PropIcon final : public engine::Component {
  public:
    std::shared_ptr<engine::Sprite> whitelist;
    std::shared_ptr<engine::Sprite> blacklist;
};

// One prop button of the board: its count badge, its marks and its picture.
class PropUI {
  public:
    PropUI() = default;
    // Stores the parts and shows the picture of the current variant.
    PropUI(int32_t propId, engine::Transform* numRoot, engine::Transform* numText,
           engine::SpriteRenderer* stopRender, engine::SpriteRenderer* adRender,
           engine::SpriteRenderer* propIcon, PropIcon* propui, BoardPlayer* player);
    PropUI(PropUI&&) = default;
    PropUI& operator=(PropUI&&) = default;

    // 0 shows the count badge, 1 the stop mark only, 2 the video mark only; others change nothing.
    void SetState(int32_t state);
    // Follows the gifts switch; called once the button stands at its final place.
    void Listen();
    void SetCount(int32_t count);
    void ApplyVariant();
    // The prop's picture of a variant, "Atlas/prop/props" + prop id + "_" + variant, kept once
    // loaded; null when there is none.
    std::shared_ptr<engine::Sprite> GetPropSprite(int32_t variant);
    void Dispose() { subs_.clear(); }
    int32_t State() const { return state_; }
    const std::string& CountText() const { return countText_; }
    engine::SpriteRenderer* StopRender() const { return stopRender_; }
    engine::SpriteRenderer* PictureRenderer() const { return propIcon_; }
    engine::Transform* Button() const { return numRoot_ ? numRoot_->parent() : nullptr; }

  private:
    int32_t propId_ = 0;
    engine::Transform* numRoot_ = nullptr;
    engine::Transform* numText_ = nullptr;
    engine::SpriteRenderer* stopRender_ = nullptr;
    engine::SpriteRenderer* adRender_ = nullptr;
    engine::SpriteRenderer* propIcon_ = nullptr;
    PropIcon* propui_ = nullptr;
    BoardPlayer* player_ = nullptr;
    int32_t state_ = 0;
    std::string countText_;
    std::vector<Subscription> subs_;
};

// The picture variant of the prop pictures and the dice: the Common table's `whitelist` while the
// gifts switch is on, else its `blacklist`.
int32_t PictureVariant(bool gifts);

// The small and big prop icons of the current picture variant, made on first request and kept
// for the engine's life; null for any other prop.
struct PropIcons {
    static std::shared_ptr<engine::Sprite> GetSmallPropSprite(PropType type, bool gifts);
    static std::shared_ptr<engine::Sprite> GetPropSprite(PropType type, bool gifts);
};

class CheckboardEny final : public GpEntity {
  public:
    explicit CheckboardEny(GpWorld* world);
    void Dispose() override;
    void Tick() {}

    engine::Vector3 GetSlotAnchor(int32_t slot) const;
    const std::vector<std::array<engine::Vector3, 4>>& GetSmallSlotPositions();
    const std::vector<std::array<engine::Vector3, 4>>& GetBigSlotPositions();
    const std::vector<std::vector<engine::Vector3>>& GetCellOffsets();
    engine::Vector3 CellWorldPosition(int32_t x, int32_t y);
    // The Common table's die sizes in design units (100 to a world unit): an offered piece's
    // die, and a board cell or a full-size die.
    float dice_w() const;
    float dice_h() const;
    float dice2x_w() const;
    float dice2x_h() const;
    engine::SpriteRenderer* CreatePraiseWord(const std::string& unused);
    engine::GameObject* CreateCongratulations();

    std::array<std::string, 3> praiseWords{"AMAZING", "GOOD", "UNBELIEVABLE"};
    std::map<PieceType, std::vector<engine::Transform*>> pieceParents;
    engine::GameObject* boardObject = nullptr;
    engine::Transform* boardRoot = nullptr;
    engine::Transform* turntableRoot = nullptr;
    std::vector<engine::Transform*> slotAnchors;
    engine::Transform* spawnPoint = nullptr;
    std::vector<engine::Transform*> turntables;
    engine::Transform* boardBg = nullptr;
    engine::Transform* diceRoot = nullptr;
    engine::Transform* centreCell = nullptr;
    std::vector<engine::Transform*> dragHandles;
    engine::Transform* noSpaceBanner = nullptr;
    engine::Transform* noSpaceText = nullptr;
    engine::Transform* praiseRoot = nullptr;
    engine::Transform* iconRoot = nullptr;
    std::array<PropUI, 3> propButtons;
    engine::Transform* crushMask = nullptr;
    float boardLeft = 0, boardBottom = 0, boardRight = 0, boardTop = 0;
    engine::Vector3 flyTarget{};

  private:
    void Init();
    void ComputeBounds();
    void FitScreen();
    std::vector<std::array<engine::Vector3, 4>> SlotPoints(float w, float h) const;
    std::vector<std::array<engine::Vector3, 4>> small_, big_;
    std::vector<std::vector<engine::Vector3>> cellOffsets_;
};

class DicesEny final : public GpEntity {
  public:
    static constexpr int32_t SlotLayouts[4][2] = {{0, 2}, {1, 3}, {2, 0}, {3, 1}};
    static constexpr int32_t BoardSortingOrder = 50;
    static constexpr int32_t SlotSortingOrder = 51;

    explicit DicesEny(GpWorld* world);
    void Dispose() override;
    void Tick();

    void ShowOfferedPieces(const ChessData& data);
    void ShowOfferedPiece(int32_t slot, const std::vector<Piece>& dice, int32_t count,
                          int32_t state);
    std::vector<engine::Vector3> GetSlotPositions(int32_t slot, int32_t count, int32_t state);
    std::vector<engine::Vector3> GetDragPositions(int32_t slot, int32_t count, int32_t state);
    std::vector<engine::SpriteRenderer*>& GetPieceRenderers(int32_t slot) {
        return slotRenderers[static_cast<size_t>(slot)];
    }
    void ReleaseSlot(int32_t slot);
    void DrawBoard(const std::vector<std::vector<Piece>>& grid);
    void DrawDie(int32_t x, int32_t y, DiceType type);
    void RedrawCell(int32_t x, int32_t y, const Piece& cell);
    engine::SpriteRenderer* GetOrDrawDie(int32_t x, int32_t y, DiceType type);
    engine::SpriteRenderer* BoardRenderer(int32_t x, int32_t y) const {
        return boardRenderers[static_cast<size_t>(x)][static_cast<size_t>(y)];
    }
    void ForgetCell(int32_t x, int32_t y);
    void ClearBoard();
    engine::SpriteRenderer* TakeAnimDie(DiceType type);
    engine::SpriteRenderer* TakeAnimDieAt(int32_t x, int32_t y, DiceType type);
    std::optional<std::array<int32_t, 2>> WorldToCell(engine::Vector3 p) const;
    // The cell under a screen point, through the main camera; nothing off the board.
    std::optional<std::array<int32_t, 2>> ScreenToCell(engine::Vector2 screen) const;
    bool IsOnBoard(engine::Vector2 screen) const { return ScreenToCell(screen).has_value(); }
    // Every renderer of every pool, for the tests of reuse.
    size_t PooledCount() const;

    // Input from the drag handles.
    void OnSlotClick(engine::PointerEventData& e);
    void OnSlotBeginDrag(engine::PointerEventData& e);
    void OnDrag(engine::PointerEventData& e);
    void OnSlotEndDrag(engine::PointerEventData& e);
    void OnCrushOn();
    void OnCrushOff();
    void OnHideWorld();
    // A fly-back of the slot's piece starts or ends; a drag of that slot waits for it.
    void SetFlyingBack(int32_t slot, bool on) { flyingBack_[static_cast<size_t>(slot)] = on; }

    std::vector<std::vector<engine::SpriteRenderer*>> slotRenderers;
    // The resting scale of a die in a slot: the Common table's diceNormalScale on each axis.
    engine::Vector3 normalScale{};
    engine::Vector3 fullScale{1, 1, 1};
    std::array<std::array<engine::SpriteRenderer*, 5>, 5> boardRenderers{};
    bool isCrushMode = false;
    bool handlesBound = false;
    bool isDragging = false;

  private:
    engine::SpriteRenderer* TakeRenderer(DiceType type, PieceType piece, int32_t parentIndex);
    std::shared_ptr<engine::Sprite> SpriteOf(DiceType type, int32_t style);
    int32_t Style() const;
    void BindHandles();
    void FollowPointer(int32_t slot, const engine::PointerEventData& e);
    int32_t SlotOf(const engine::GameObject* handle) const;

    std::map<PieceType, std::vector<engine::SpriteRenderer*>> rendererPools;
    std::map<int32_t, std::map<DiceType, std::shared_ptr<engine::Sprite>>> spriteCache;
    std::map<const engine::GameObject*, int32_t> handleSlots;
    std::array<bool, 3> flyingBack_{};
    int32_t dragSlot_ = -1;
    int32_t dragPointer_ = -1;
    std::vector<Subscription> subs_;
};

class SkeletonEny final : public GpEntity {
  public:
    explicit SkeletonEny(GpWorld* world);
    void Dispose() override;
    engine::SkeletonAnimation* Take();

    std::vector<engine::SkeletonAnimation*> effects;
    std::string effectPath = "Skeleton/boom";
};

// A new instance of the object template at `path` through `loader` (null when there is none),
// under `parent`: the template is loaded once per stage into the shared dynamic cache, and a
// missing one is logged by the loader.
engine::GameObject* InstantiateTemplate(DynamicAssetLoader& loader, const std::string& path,
                                        engine::Transform* parent = nullptr);

// A skeletal effect from a data asset {"animations": [{"name", "duration"}]}: the template
// format carries no skeletons, so the object is made here and the data attached.
engine::GameObject* InstantiateSkeleton(const std::string& path, engine::Transform* parent);

class GpAnimSys {
  public:
    using Done = std::function<void()>;
    struct DiceRotateCmd {
        std::vector<engine::SpriteRenderer*> dices;
        std::vector<engine::Vector3> nextDicePos;
        Done complete;
    };

    void Init(GpWorld* world);
    void Begin() {}
    void Tick() {}
    void Dispose();

    void RequestRotate(std::vector<engine::SpriteRenderer*> dices,
                       std::vector<engine::Vector3> positions, Done complete);
    void PlayMergeAnim(const DiceMergeData& merge, Done complete, Done afterMerge);
    void DiceBack(int32_t slot, int32_t count, int32_t state, Done complete);
    void GameOver(const std::vector<PieceData>& dice, Done complete);
    void NoReward();
    void DicesCrush(engine::SpriteRenderer* die);
    void OnShowWorld() { isWorldShown = true; }
    void OnHideWorld();
    // Ready sequences that no rule starts yet: a die's wobble, an explosion of several dice with
    // a board shake, the board shake, and the fly-in of a new piece into its slot.
    void DiceShake(engine::SpriteRenderer* die);
    void DicesBomb(std::vector<engine::SpriteRenderer*> dice, bool shakeBoard);
    void CheckerBoardShake();
    void FlyDiceToNowDice(int32_t slot, const std::vector<Piece>& dice, int32_t count,
                          int32_t state, Done complete);

    bool isWorldShown = false;
    bool isRotating = false;
    std::deque<DiceRotateCmd> rotateQueue;
    std::vector<std::shared_ptr<engine::Tween>> rotateTweens;
    std::vector<std::shared_ptr<engine::Tween>> effectTweens;
    engine::RoutineHandle shakeStopCall, boardShakeStopCall;
    std::vector<engine::SkeletonAnimation*> bombSkeletons;
    std::vector<engine::RoutineHandle> flyInCalls;
    std::vector<std::shared_ptr<engine::Tween>> flyInTweens;
    std::vector<engine::SpriteRenderer*> flyInDice;
    engine::Vector3 mergeEndScale{0.02f, 0.02f, 0.02f};
    std::string skeletonAnimName = "animation";

  private:
    void DoDiceRotate(DiceRotateCmd cmd);
    void ShowNoSpaceTxt(Done complete);
    void FlyDices(std::vector<engine::SpriteRenderer*> dice, Done complete, float interval);
    GpWorld* world_ = nullptr;
    std::vector<Subscription> subs_;
};

enum class FlyIconKind : int32_t { ppCard = 4 };

class GpFlyIconSys {
  public:
    void Init(GpWorld* world);
    void Begin() {}
    void Dispose() {}
    // Flies `count` icons one after another; start the routine on an engine object's runner.
    engine::Routine FlyIcon(FlyIconData request, int32_t count);
    engine::GameObject* TakeIcon(FlyIconKind kind);
    // A new PayPal card object ("Atlas/PPCard/ppCard") for a card fly-in; null without the
    // template.
    engine::GameObject* CreateCard();
    // A free card amount text under the board's icon root, made when none is free; null without
    // the template.
    engine::MeshRenderer* TakeCardText();
    const std::vector<engine::MeshRenderer*>& CardTexts() const { return cardTexts_; }

  private:
    GpWorld* world_ = nullptr;
    std::map<FlyIconKind, std::vector<engine::GameObject*>> iconPools_;
    std::vector<engine::MeshRenderer*> cardTexts_;
};

// The services the rules draw on, given to the world at creation.
struct GpWorldServices {
    BoardConfig config = BoardConfig::Compiled();
    // Whether the world takes its configuration from the table models when it is created (the
    // game, after the client pass) instead of `config`.
    bool configFromTables = false;
    BoardDraws* draws = nullptr;
    BoardPlayer* player = nullptr;
};

class GpWorld final : public engine::Component, public GpBoardView {
  public:
    static constexpr const char* AnimLayer = "Anim";
    static constexpr engine::Vector3 WorldPos{100, 100, 0};
    static GpWorld* Me();

    static GpWorld* Create(GpWorldServices services);
    void Init(GpWorldServices services);
    void Update() override;
    void Dispose();
    void OnShowWorld();
    void OnHideWorld();
    engine::Camera* MainCamera() const;
    // The next reward-bar step for the top bar, first in first out. Its values are copied before
    // the record goes back to the pool, so a placement that reuses the record while the bar
    // animates cannot change the step being played.
    std::optional<GiftPkgData> TakeGiftStep();

    // GpBoardView.
    void ShowOfferedPieces(const ChessData& data) override { dicesEny->ShowOfferedPieces(data); }
    void ShowOfferedPiece(int32_t slot, const std::vector<Piece>& dice, int32_t count,
                          int32_t state) override {
        dicesEny->ShowOfferedPiece(slot, dice, count, state);
    }
    void DrawBoard(const std::vector<std::vector<Piece>>& pieces) override {
        dicesEny->DrawBoard(pieces);
    }
    void DrawDie(int32_t x, int32_t y, DiceType type) override { dicesEny->DrawDie(x, y, type); }
    void RequestRotate(int32_t slot, int32_t count, int32_t state, Done done) override;
    void DiceBack(int32_t slot, int32_t count, int32_t state, Done done) override;
    void PlayMergeAnim(const DiceMergeData& merge, Done done) override;
    void GameOver(const std::vector<PieceData>& dice, Done done) override;
    void NoReward() override { animSys.NoReward(); }
    void DicesCrush(int32_t x, int32_t y) override;
    void ShowPropButtons(const PropButtons& buttons) override;
    void PlayGameAudio(const std::string& name) override;
    void PlayOnceEffect(const std::string& name) override;

    DynamicAssetLoader loader;
    engine::Transform* root = nullptr;
    engine::Transform* enyRoot = nullptr;
    engine::Transform* dicesRoot = nullptr;
    GpPlaySys playSys;
    GpAnimSys animSys;
    GpFlyIconSys flyIconSys;
    std::unique_ptr<CheckboardEny> checkboardEny;
    std::unique_ptr<DicesEny> dicesEny;
    std::unique_ptr<SkeletonEny> skeletonEny;
    engine::Vector3 hidePos{-1000, -1000, 0};
    GpWorldServices services;

  private:
    std::vector<Subscription> subs_;
};

// Creates the world when start-up shows its first screen, and restores a saved game.
class GpMgr {
  public:
    explicit GpMgr(GpWorldServices services) : services_(std::move(services)) {}
    void Init();
    void DisposeBefore();
    void OnCreateWorld();
    // The restore step of OnCreateWorld: a saved game of the configured data version is resumed
    // (EnterGame, then the record is adopted; true); anything else leaves the saved text as it
    // is and sends EnterLobby (false).
    static bool RestoreSavedGame(GpPlaySys& rules);
    GpWorld* world = nullptr;

  private:
    GpWorldServices services_;
    std::vector<Subscription> subs_;
};

}  // namespace pelorim
