// Boards written as pictures, saved-game texts made from them, and a driver fixture that runs
// commands and reads back the status lines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/board_driver/board_driver.h"
#include "game/board/board_player.h"
#include "game/board/chess_data.h"
#include "tests/support/log_capture.h"

namespace pelorim::test {

// A player with the gifts switch on, whose rewarded videos never finish.
class GiftsPlayer final : public BoardPlayer {
  public:
    bool IsGiftsSwitchOn() const override { return true; }
    void WatchVideoSucceed(std::function<void()>) override {}
};

// Schedule rows of 50 points between three markers (gifts on) or 60 between two (off), and one
// RewardType row per gift kind, plus a row admitting all three.
inline json::Json TestTables() {
    return json::Json::parse(R"({
      "Schedule": [
        {"id": 1, "interval": 50, "BlackInterval": 60, "rewardId": [1, 2, 3], "blackRewardId": [1, 2]},
        {"id": 2, "interval": 80, "BlackInterval": 90, "rewardId": [2, 2], "blackRewardId": [2]}
      ],
      "RewardType": [
        {"id": 1, "giftPack": 1, "diamond": 0, "ppCard": 0},
        {"id": 2, "giftPack": 0, "diamond": 1, "ppCard": 0},
        {"id": 3, "giftPack": 0, "diamond": 0, "ppCard": 1},
        {"id": 4, "giftPack": 1, "diamond": 1, "ppCard": 1}
      ]
    })");
}

inline DiceType FaceOf(char c) {
    if (c >= '1' && c <= '9') return static_cast<DiceType>(c - '0');
    if (c == 'B') return DiceType::dice_B;
    return DiceType::None;
}

// A running game: `rows` top row first ('.' empty, '1'..'9', 'B'), `slots` the faces of each
// offered piece ("" empty, "3" one die, "36" two). The bar is 50 points a marker, nothing on it.
inline ChessData MakeGame(const BoardConfig& config, const std::vector<std::string>& rows,
                          const std::vector<std::string>& slots, bool gifts = true) {
    ChessData data(config, gifts, config.playDataVer);
    data.giftInterval = 50;
    data.rewardIds = std::vector<int32_t>{1, 2, 3};
    data.rewardType = std::vector<int32_t>{1, 2, 3};
    data.allRewardScore = 150;
    data.gift = gifts;
    data.maxDiceType = DiceType::dice_6;
    const int32_t height = static_cast<int32_t>(rows.size());
    for (int32_t r = 0; r < height; ++r) {
        const int32_t y = height - 1 - r;
        for (int32_t x = 0; x < static_cast<int32_t>(rows[static_cast<size_t>(r)].size()); ++x) {
            DiceType face = FaceOf(rows[static_cast<size_t>(r)][static_cast<size_t>(x)]);
            if (face == DiceType::None) continue;
            data.pieces[static_cast<size_t>(x)][static_cast<size_t>(y)] = Piece{true, face};
        }
    }
    for (size_t s = 0; s < slots.size(); ++s)
        for (size_t k = 0; k < slots[s].size(); ++k)
            data.nowPiece[s][k] = Piece{true, FaceOf(slots[s][k])};
    return data;
}

class DriverTest : public ::testing::Test {
  protected:
    using Options = board_driver::DriverOptions;

    static Options TestOptions() {
        Options o;
        o.config = BoardConfig::FromDocument(TestTables());
        return o;
    }
    void Start(Options options = TestOptions()) {
        // One engine at a time: the previous driver goes first.
        driver_.reset();
        driver_ = std::make_unique<board_driver::BoardDriver>(std::move(options));
    }
    // The status line of a command.
    json::Json Run(const std::string& command) {
        lines_ = driver_->Execute(command);
        return json::Json::parse(lines_.back());
    }
    // A command that must succeed.
    json::Json Ok(const std::string& command) {
        json::Json status = Run(command);
        EXPECT_TRUE(status["ok"].get<bool>()) << command << " -> " << status.dump();
        return status;
    }
    void Load(const ChessData& data) { Ok("load " + data.ToJson()); }
    // The event lines since the last call, as trees.
    std::vector<json::Json> Events() {
        Ok("events");
        std::vector<json::Json> out;
        for (size_t i = 0; i + 1 < lines_.size(); ++i) out.push_back(json::Json::parse(lines_[i]));
        return out;
    }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& e : Events()) names.push_back(e["name"].get<std::string>());
        return names;
    }
    const BoardConfig& Config() { return driver_->Rules().Config(); }

    std::unique_ptr<board_driver::BoardDriver> driver_;
    std::vector<std::string> lines_;
};

}  // namespace pelorim::test
