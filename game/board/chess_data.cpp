/*
 * Builds a new game's record from the board configuration, and turns a record into its stored text
 * and back. Writing and comparing both go through one JSON tree, so a field left out of that tree
 * is neither saved nor noticed by equality. Reading parses the text first, then checks and copies
 * the fields one at a time into a blank record; the first value that does not fit throws, and the
 * outer call turns the throw into a reason. Writer and reader name the fields separately, so a
 * name or type changed on one side must change on the other.
 */
#include "game/board/chess_data.h"

#include <stdexcept>

#include "framework/core/json_util.h"

namespace pelorim {

namespace {

// A record that does not fit; the message is the reason given to the caller.
struct Misfit : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The face is written even when `has` is false, so the last face of an emptied cell survives a
// save.
json::Json PieceTree(const Piece& p) {
    json::Json j = json::Json::object();
    j["has"] = p.has;
    j["diceType"] = static_cast<int32_t>(p.diceType);
    return j;
}

// An absent list becomes null and an empty one becomes [], and ChessDataReader::Ints keeps the two
// apart when reading back.
json::Json OptionalInts(const std::optional<std::vector<int32_t>>& v) {
    if (!v) return nullptr;
    return json::Json(*v);
}

}  // namespace

ChessData::ChessData(const BoardConfig& config, bool gifts) {
    nowPiece.assign(static_cast<size_t>(config.preselectionCnt),
                    std::vector<Piece>(static_cast<size_t>(config.oncePieceCnt)));
    nowPieceState.assign(static_cast<size_t>(config.preselectionCnt), 0);
    pieces.assign(static_cast<size_t>(config.chess_col),
                  std::vector<Piece>(static_cast<size_t>(config.chess_row)));
    // With an empty schedule `rewardIds` stays absent and both scores stay 0, which still passes
    // the bar check in Read (0 times 0 markers is 0).
    if (!config.schedule.empty()) {
        const BoardScheduleRow& first = config.schedule.front();
        rewardIds = first.Ids(gifts);
        giftInterval = first.Interval(gifts);
        // The full bar is one interval per marker: an interval of 50 with 4 markers gives 200.
        allRewardScore = giftInterval * static_cast<int32_t>(rewardIds->size());
    }
    gift = gifts;
}

ChessData::ChessData(const BoardConfig& config, bool gifts, std::string dataVersion)
    : ChessData(config, gifts) {
    dataVer = std::move(dataVersion);
}

int32_t ChessData::NowPieceCnt(int32_t slot) const {
    // A slot outside the record counts as empty, so callers may pass an unchecked index.
    if (slot < 0 || slot >= static_cast<int32_t>(nowPiece.size())) return 0;
    int32_t count = 0;
    for (const Piece& die : nowPiece[static_cast<size_t>(slot)]) count += die.has ? 1 : 0;
    return count;
}

json::Json ChessData::ToTree() const {
    json::Json j = json::Json::object();
    j["isNewRecord"] = isNewRecord;
    j["dataVer"] = dataVer ? json::Json(*dataVer) : json::Json(nullptr);
    j["score"] = score;
    j["elimination"] = elimination;
    j["mergeCnt"] = mergeCnt;
    j["claimCnt"] = claimCnt;
    j["rewardType"] = OptionalInts(rewardType);
    j["rewardScore"] = rewardScore;
    j["giftInterval"] = giftInterval;
    j["rewardIds"] = OptionalInts(rewardIds);
    j["allRewardScore"] = allRewardScore;
    j["addRewardScore"] = addRewardScore;
    j["gift"] = gift;
    json::Json lists = json::Json::array();
    for (const auto& list : piecedatas) {
        json::Json items = json::Json::array();
        for (const PieceData& d : list) {
            json::Json item = json::Json::object();
            item["x"] = d.x;
            item["y"] = d.y;
            item["diceType"] = static_cast<int32_t>(d.diceType);
            items.push_back(std::move(item));
        }
        lists.push_back(std::move(items));
    }
    j["piecedatas"] = std::move(lists);
    j["oncePushDataMerge"] = oncePushDataMerge;
    // The outer index is the slot for `nowPiece` and the column x for `pieces`; the reader's Grid
    // expects the same nesting.
    auto grid = [](const std::vector<std::vector<Piece>>& rows) {
        json::Json outer = json::Json::array();
        for (const auto& row : rows) {
            json::Json inner = json::Json::array();
            for (const Piece& p : row) inner.push_back(PieceTree(p));
            outer.push_back(std::move(inner));
        }
        return outer;
    };
    j["nowPiece"] = grid(nowPiece);
    j["pushId"] = pushId;
    j["nowPieceState"] = nowPieceState;
    j["pieces"] = grid(pieces);
    j["maxDiceType"] = static_cast<int32_t>(maxDiceType);
    return j;
}

std::string ChessData::ToJson() const {
    return ToTree().dump();
}

// Every member is a value, so a copy shares nothing with the original and equals what a write
// and a read of the stored form give.
ChessData ChessData::Clone() const {
    return *this;
}

// Checks and copies a parsed record. It keeps a reference to the root, which must outlive it, and
// it is a friend of ChessData because Read starts from the private default constructor.
struct ChessDataReader {
    const json::Json& root;

    // A field that is present but null passes here; the typed readers decide whether null is
    // allowed.
    const json::Json& Field(const char* name) const {
        auto it = root.find(name);
        if (it == root.end()) throw Misfit(std::string("missing field ") + name);
        return *it;
    }
    // The range is tested in 64 bits before narrowing, so 3000000000 is refused instead of
    // wrapping to a negative count. A number written as 1.0 is refused too, since the parser holds
    // it as a float.
    static int32_t Int(const json::Json& v, const std::string& what, int64_t min = INT32_MIN,
                       int64_t max = INT32_MAX) {
        if (!v.is_number_integer() && !v.is_number_unsigned())
            throw Misfit(what + " is not an integer");
        int64_t n = v.get<int64_t>();
        if (n < min || n > max) throw Misfit(what + " is out of range");
        return static_cast<int32_t>(n);
    }
    int32_t Int(const char* name, int64_t min = INT32_MIN, int64_t max = INT32_MAX) const {
        return Int(Field(name), name, min, max);
    }
    bool Bool(const char* name) const {
        const json::Json& v = Field(name);
        if (!v.is_boolean()) throw Misfit(std::string(name) + " is not true or false");
        return v.get<bool>();
    }
    // Null gives an absent list and leaves the caller to accept or refuse it; the bounds apply to
    // each element.
    std::optional<std::vector<int32_t>> Ints(const char* name, int64_t min = INT32_MIN,
                                             int64_t max = INT32_MAX) const {
        const json::Json& v = Field(name);
        if (v.is_null()) return std::nullopt;
        if (!v.is_array()) throw Misfit(std::string(name) + " is not a list");
        std::vector<int32_t> out;
        for (const auto& item : v) out.push_back(Int(item, name, min, max));
        return out;
    }
    static Piece ReadPiece(const json::Json& v, const std::string& where) {
        if (!v.is_object()) throw Misfit(where + " is not a die");
        auto has = v.find("has");
        auto type = v.find("diceType");
        if (has == v.end() || !has->is_boolean() || type == v.end())
            throw Misfit(where + " is not a die");
        Piece p;
        p.has = has->get<bool>();
        p.diceType = static_cast<DiceType>(Int(*type, where + " face", 0, kMaxDiceValue));
        // A present die needs a face, but an empty cell may carry one: `has` false with face 5 is
        // what a cleared cell looks like.
        if (p.has && p.diceType == DiceType::None) throw Misfit(where + " holds a die of no face");
        return p;
    }
    // Both sizes must match exactly, because the rules index the grid by the configured sizes. The
    // position goes into the reason, as in "pieces[2][4] face is out of range".
    std::vector<std::vector<Piece>> Grid(const char* name, int32_t outer, int32_t inner) const {
        const json::Json& v = Field(name);
        if (!v.is_array() || static_cast<int32_t>(v.size()) != outer)
            throw Misfit(std::string(name) + " does not have " + std::to_string(outer) + " lists");
        std::vector<std::vector<Piece>> out;
        for (size_t i = 0; i < v.size(); ++i) {
            const json::Json& list = v[i];
            if (!list.is_array() || static_cast<int32_t>(list.size()) != inner)
                throw Misfit(std::string(name) + "[" + std::to_string(i) + "] does not hold " +
                             std::to_string(inner) + " dice");
            std::vector<Piece> row;
            for (size_t k = 0; k < list.size(); ++k)
                row.push_back(ReadPiece(list[k], std::string(name) + "[" + std::to_string(i) +
                                                     "][" + std::to_string(k) + "]"));
            out.push_back(std::move(row));
        }
        return out;
    }

    // Fills a blank record field by field. Each failed check throws, so a half-filled record does
    // not leave this method.
    ChessData Read(const BoardConfig& config) const {
        ChessData d;
        d.isNewRecord = Bool("isNewRecord");
        const json::Json& ver = Field("dataVer");
        if (ver.is_string())
            d.dataVer = ver.get<std::string>();
        else if (!ver.is_null())
            throw Misfit("dataVer is not a text");
        d.score = Int("score");
        d.elimination = Int("elimination", 0);
        d.mergeCnt = Int("mergeCnt", 0);
        d.claimCnt = Int("claimCnt", 0);
        d.rewardType = Ints("rewardType", 0, kMaxGiftValue);
        d.rewardScore = Int("rewardScore", 0);
        d.giftInterval = Int("giftInterval", 0);
        d.rewardIds = Ints("rewardIds");
        d.allRewardScore = Int("allRewardScore", 0);
        d.addRewardScore = Int("addRewardScore", 0);
        // The bar's thresholds are built from the interval and the markers; a full bar of another
        // size would have no threshold above the points and hand out the first gift on every step.
        const int64_t markers = d.rewardIds ? static_cast<int64_t>(d.rewardIds->size()) : 0;
        // Multiplied in 64 bits so that a large interval cannot overflow before the comparison.
        // Without `rewardIds` the marker count is 0, and just a full bar of 0 passes.
        if (static_cast<int64_t>(d.giftInterval) * markers != d.allRewardScore)
            throw Misfit("allRewardScore is not giftInterval times the markers");
        d.gift = Bool("gift");
        // Markers whose gifts are not drawn yet are fine (`rewardType` null), but drawn gifts need
        // a marker each.
        if (d.rewardType && (!d.rewardIds || d.rewardType->size() != d.rewardIds->size()))
            throw Misfit("rewardType and rewardIds differ in length");
        const json::Json& lists = Field("piecedatas");
        if (!lists.is_array()) throw Misfit("piecedatas is not a list");
        for (const auto& list : lists) {
            if (!list.is_array()) throw Misfit("piecedatas holds a non-list");
            std::vector<PieceData> items;
            for (const auto& item : list) {
                if (!item.is_object()) throw Misfit("piecedatas holds a non-cell");
                PieceData p;
                // A missing key yields null, which Int refuses, so an incomplete cell is reported
                // rather than read as 0.
                p.x = Int(item.value("x", json::Json()), "piecedatas x");
                p.y = Int(item.value("y", json::Json()), "piecedatas y");
                p.diceType = static_cast<DiceType>(
                    Int(item.value("diceType", json::Json()), "piecedatas face", 0, kMaxDiceValue));
                items.push_back(p);
            }
            d.piecedatas.push_back(std::move(items));
        }
        // Null is accepted here and becomes an empty list; the entries must be 0 or 1.
        d.oncePushDataMerge = Ints("oncePushDataMerge", 0, 1).value_or(std::vector<int32_t>{});
        if (static_cast<int32_t>(d.oncePushDataMerge.size()) > config.oncePieceCnt)
            throw Misfit("oncePushDataMerge is longer than a piece");
        d.nowPiece = Grid("nowPiece", config.preselectionCnt, config.oncePieceCnt);
        // PushPiece looks at die 0 alone to decide whether a slot is empty. A slot with just its
        // second die would count as used up and be overwritten at the next refill.
        for (size_t s = 0; s < d.nowPiece.size(); ++s)
            for (size_t k = 1; k < d.nowPiece[s].size(); ++k)
                if (d.nowPiece[s][k].has && !d.nowPiece[s][0].has)
                    throw Misfit("slot " + std::to_string(s) + " has a die without its first");
        d.pushId = Int("pushId");
        auto states = Ints("nowPieceState", 0, 3);
        // Null is refused here, unlike for the reward lists, since every slot needs a rotation to
        // be drawn and turned.
        if (!states || static_cast<int32_t>(states->size()) != config.preselectionCnt)
            throw Misfit("nowPieceState does not hold one state per slot");
        d.nowPieceState = std::move(*states);
        // Columns outside and rows inside, the order InBoard and the [x][y] indexing rely on.
        d.pieces = Grid("pieces", config.chess_col, config.chess_row);
        // The lowest value is 1, as in a new game, because this face selects the Dice row that new
        // dice are drawn from.
        d.maxDiceType = static_cast<DiceType>(Int("maxDiceType", 1, kMaxDiceValue));
        return d;
    }
};

// Gives either a record or a reason. `data` is assigned after Read has returned, so a throw part
// way leaves it empty.
ChessData::ReadResult ChessData::FromJson(const std::string& text, const BoardConfig& config) {
    ReadResult result;
    json::Json root;
    try {
        root = json::Json::parse(text);
    } catch (const json::Json::exception& e) {
        result.reason = std::string("not JSON: ") + e.what();
        return result;
    }
    // Text such as "3" or "[]" parses well but has no named fields, so it gets a reason of its
    // own.
    if (!root.is_object()) {
        result.reason = "not a JSON object";
        return result;
    }
    try {
        result.data = ChessDataReader{root}.Read(config);
    } catch (const Misfit& e) {
        result.reason = e.what();
    } catch (const json::Json::exception& e) {
        result.reason = e.what();
    }
    return result;
}

}  // namespace pelorim
