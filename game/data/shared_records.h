// The plain records and enumerations that several features exchange: the card and order records
// kept in the save record, the task reward, the money-bar layout, the gift-card offer, the share
// texts and the task-type names. They have no behaviour beyond what is declared here.
//
// Records kept in the save record are JSON objects keyed by member name; members that are
// properties over hidden fields keep their capitalised names ("CardType", "State"). A key missing
// from the JSON leaves the member at its default; a map with integer keys is an object whose keys
// are the decimal integers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "framework/core/json_record.h"
#include "framework/net/protocol/proto_records.gen.h"

namespace pelorim {

// The rows of the large-card table and of the card-state table (configuration tables).
class ActivityCardVO;
class CardStatusVO;

enum class CardState_large : int32_t {
    None = 0,
    Activation = 1,
    Process = 2,
    Verify = 3,
    SendQueue = 4,
    Success = 5,
    Failure = 6
};
enum class IAPCardState : int32_t {
    None = 0,
    Process = 1,
    Pending = 2,
    Success = 3,
    Failed = 4,
    Wait = 5
};
enum class CardState_Common : int32_t {
    Currency_Invaild = 0,
    Condition_Invalid = 1,
    Available = 2,
    Recieved = 3
};
enum class CardMissionType : int32_t {
    ContinuousLoginDays = 1,
    AdCount = 2,
    PlayerLevel = 3,
    VIP = 4,
    VIPDay = 5
};
enum class CardType_Common : int32_t {
    GooglePlayCard = 1,
    PayPalCard = 2,
    AmazonCard = 3,
    PlayStationCard = 4,
    SteamCard = 5,
    XBoxCard = 6,
    ITuens = 7
};
// The kinds of reward a feature grants.
enum class RewardKind : int32_t { PPCard = 1, USD = 2, Coin = 3, Diamond = 4 };
// 3 is not a value: the styles are bit positions of the layouts a view offers.
enum class MoneyLayoutStyle : int32_t { MainUI = 1, TopUI = 2, ShopUI = 4 };
// The prop kinds of the board game.
enum class PropType : int32_t { Universal = 1, Skip = 2, Bomb = 3 };

// The name of a prop kind ("Universal", "Skip", "Bomb"); empty for a value outside the kinds.
std::string_view PropTypeName(PropType type);
// The kind of a name; none for an unknown name.
std::optional<PropType> PropTypeFromName(std::string_view name);

// A map keyed by 32-bit integers, written as a JSON object with decimal keys. Reading refuses a
// key that is not a decimal 32-bit integer (a type error naming it).
template <class V>
struct IntKeyMap : std::map<int32_t, V> {
    using std::map<int32_t, V>::map;
};

// Parses a decimal 32-bit key; throws a JSON type error naming the key otherwise.
int32_t ParseIntKey(const std::string& key);

template <class V>
void to_json(json::Json& j, const IntKeyMap<V>& map) {
    j = json::Json::object();
    for (const auto& [key, value] : map) j[std::to_string(key)] = value;
}

template <class V>
void from_json(const json::Json& j, IntKeyMap<V>& map) {
    map.clear();
    if (!json::BeginRecord(j)) return;
    for (auto it = j.begin(); it != j.end(); ++it) map[ParseIntKey(it.key())] = it->get<V>();
}

// The count of each prop kind held, written under the kinds' names; unknown names are skipped on
// reading, so a record from a newer build keeps the rest.
struct PropCounts : std::map<PropType, int32_t> {};
void to_json(json::Json& j, const PropCounts& props);
void from_json(const json::Json& j, PropCounts& props);

// The state of one large PayPal card (by card id in the save record, and the three-day track's),
// and the rules of its states. The card's row is its `ActivityCard` row; a state's row is the
// `CardStatus` row named at position state - 1 of the card row's `Status` list.
//
// Every change saves the record into the save record: the state and a start time queue both the
// large-card map and the three-day track's card, a wait time and a reset the large-card map.
struct CardData_large_Ref {
    int32_t id = 0;
    int32_t cardCount = 0;
    int32_t state = static_cast<int32_t>(CardState_large::None);
    int64_t exchangeTime = 0;
    std::optional<std::string> email;
    int32_t exchangeCount = 0;
    IntKeyMap<int32_t> waitTimes;
    IntKeyMap<int64_t> statusTImes;
    bool operator==(const CardData_large_Ref&) const = default;

    // The card's row; none when the table lacks the id.
    std::shared_ptr<const ActivityCardVO> VO() const;
    // The row's denomination, else `cardCount`.
    int32_t CardCount() const;
    void SetCardCount(int32_t count) { cardCount = count; }
    CardState_large State() const { return static_cast<CardState_large>(state); }
    void SetState(CardState_large value);
    // None for a position outside the card row's list, or without a card row.
    std::shared_ptr<const CardStatusVO> GetStatusVO(CardState_large of) const;
    std::shared_ptr<const CardStatusVO> CurStatusVO() const { return GetStatusVO(State()); }

    // How long a state waits, in seconds: 0 for None, Success and Failure and for a state without
    // row; else the stored time, drawn from the row's `Time` range the first time (60 in the
    // Debug build type). Every call answers the stored value, so a countdown never jumps.
    int32_t GetWaitTime(CardState_large of);
    int32_t GetCurWaitTime() { return GetWaitTime(State()); }
    // Outside the Debug build type a time of an hour or more is stored in whole hours.
    void SetWaitTime(CardState_large of, int32_t seconds);
    // When a state began: 0 for None, Success and Failure, `exchangeTime` for Activation, else
    // the stored start, which the first ask sets to the server's present second.
    int64_t GetStatusTime(CardState_large of);
    int64_t GetCurStatusTime() { return GetStatusTime(State()); }
    void SetStatusTime(CardState_large of, int64_t time);
    // The videos a state needs (the row's `Videos`; 0 without row) and whether they were watched.
    int32_t GetNeedAdCount(CardState_large of) const;
    int32_t GetCurNeedAdCount() const { return GetNeedAdCount(State()); }
    bool CheckStateCondition(CardState_large of) const;
    bool CheckCurStateCondition() const { return CheckStateCondition(State()); }
    // Start + wait - the server's present second, at least 0.
    int64_t GetCurRemainTime();
    // The PayPal balance covers the card.
    bool IsValueEnough() const;
    // With a card row, the cash-out feature's exchange rule; without, enough balance in state
    // None.
    bool CheckCanExchange() const;
    // The people still ahead: the remaining seconds over the state row's processing speed,
    // rounded up; a speed of 0 or less gives 1 while time remains; 0 without a state row.
    int32_t GetCurStateRemainPeople();
    // How many people a state row moves on per second: 25 in the Debug build type, else the
    // row's `ProcessSpeed`.
    static int32_t ProcessSpeedOf(const CardStatusVO& row);
    // Forgets the exchange (time, e-mail, wait and start times); the state stays.
    void ResetData();

    // Whether a card with a row can be exchanged now; the cash-out feature installs it. Without
    // one, no card with a row can be exchanged.
    using ExchangeRule = std::function<bool(const ActivityCardVO&, const CardData_large_Ref&)>;
    static void SetExchangeRule(ExchangeRule rule);
};
PELORIM_JSON_RECORD(CardData_large_Ref, id, cardCount, state, exchangeTime, email, exchangeCount,
                    waitTimes, statusTImes)

// An order of the cash-out history.
struct ExchangeRecord {
    int32_t CardType = 0;
    std::optional<std::string> email;
    float amount = 0;
    int64_t exchangeTime = 0;
    int64_t nextStatusTime = 0;
    bool isSpecial = false;

    // A special order shows with a kind and an amount; any other needs its order time too.
    bool IsCanShow() const;
    bool operator==(const ExchangeRecord&) const = default;
};
PELORIM_JSON_RECORD(ExchangeRecord, CardType, email, amount, exchangeTime, nextStatusTime,
                    isSpecial)

// The state of one fast card.
struct IAPCardData {
    int32_t State = static_cast<int32_t>(IAPCardState::None);
    int64_t exchangeTime = 0;
    int64_t finishTime = 0;
    std::optional<std::string> account;
    bool operator==(const IAPCardData&) const = default;
};
PELORIM_JSON_RECORD(IAPCardData, State, exchangeTime, finishTime, account)

// A card record of the fast-card cash-out.
struct IAPCardRecord {
    int32_t id = 0;
    float value = 0;
    int32_t State = static_cast<int32_t>(IAPCardState::None);
    int64_t exchangeTime = 0;
    std::optional<std::string> account;
    bool operator==(const IAPCardRecord&) const = default;
};
PELORIM_JSON_RECORD(IAPCardRecord, id, value, State, exchangeTime, account)

// A reward record of the fast-card cash-out.
struct IAPRewardRecord {
    float value = 0;
    std::optional<std::string> desc;
    bool operator==(const IAPRewardRecord&) const = default;
};
PELORIM_JSON_RECORD(IAPRewardRecord, value, desc)

// A claimed task reward: the reward type and the amount.
struct TaskReward {
    int32_t c = 0;
    int32_t get = 0;
    TaskReward() = default;
    TaskReward(int32_t type, int32_t amount) : c(type), get(amount) {}
    bool operator==(const TaskReward&) const = default;
};
PELORIM_JSON_RECORD(TaskReward, c, get)

// How the money bar lays out and whether it shows (not stored).
struct MoneyLayoutData {
    MoneyLayoutStyle style = MoneyLayoutStyle::MainUI;
    bool isOpen = false;
    MoneyLayoutData() = default;
    MoneyLayoutData(MoneyLayoutStyle layoutStyle, bool open) : style(layoutStyle), isOpen(open) {}
};

// A gift-card offer taken from a server "gifts" entry (not stored); the provider stays empty.
struct DiamondCardData {
    int32_t id = 0;
    std::string currency;
    std::string provider;
    std::string type;
    int32_t credit = 0;
    double amount = 0;
    int32_t expire = 0;
    DiamondCardData() = default;
    // Missing texts of the entry become empty.
    explicit DiamondCardData(const proto::GiftsData& gift);
};

// One condition of a card as the cash-out views show it (not stored).
struct CardConditionData {
    int32_t curValue = 0;
    int32_t needValue = 0;
    CardMissionType type = CardMissionType::ContinuousLoginDays;
    std::string desc;
};

// What the large-card exchange view is opened with (not stored): the card's row and what runs
// when the exchange ends, told whether it went through.
struct ExchangeData_large {
    std::shared_ptr<const ActivityCardVO> vo;
    std::function<void(bool)> exchangeCallback;
};

// The share texts (not stored).
struct ShareContentData {
    std::string whatsapp;
    std::string more;
};

// One flying reward icon of the board (not stored): its kind and sub-kind, the 3D text object
// that shows its amount, where it flies from and to, its text, count and value, and what runs
// when it lands.
struct FlyIconData {
    int32_t kind = 0;
    int32_t subKind = 0;
    engine::Ref<engine::GameObject> textObject;
    engine::Vector3 startPos;
    engine::Vector3 endPos;
    std::string text;
    int32_t count = 0;
    float value = 0;
    std::function<void()> onComplete;
};

// The task-type names by index (indexes 2 and 3 carry the same text).
inline constexpr std::array<std::string_view, 13> TaskTypeNames = {
    "Score_Reach_2200_Points_N_Times",
    "Reach_Top_Score_N",
    "Win_N_Times_in_Common_Mode",
    "Win_N_Times_in_Common_Mode",
    "Level_Reached_LV_N",
    "Get_N_Free_Magic_wands",
    "play_N_Free_Lucky_Spin",
    "Special_theme_N_Times",
    "Have_N_share",
    "Invite_N_Friends",
    "Watch_N_videos",
    "Landing_account",
    "Binding_phone",
};

}  // namespace pelorim
