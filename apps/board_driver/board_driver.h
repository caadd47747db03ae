// The headless board driver: the board rules on an engine of their own, with no window and no
// server, driven by text commands (one per line) and answering each with one JSON status line.
// `pelorim_board` reads the commands from standard input; the tests hand them in directly.
//
// The board world is a recorder here: turns, fly-backs and clears complete at once, the game-over
// animation completes on `finish`, and the dice entity's crush mode is kept by the driver. A
// command that fails (a bad command or argument, or a draws or videos file that ran out half-way)
// is answered with an error and leaves the game as it was before the command.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/board_driver/scripted_sources.h"
#include "engine/engine.h"
#include "framework/core/json_record.h"
#include "framework/core/subscription.h"
#include "game/board/board_config.h"
#include "game/board/board_player.h"
#include "game/board/gp_board_view.h"
#include "game/board/gp_play_sys.h"

namespace pelorim::board_driver {

struct DriverOptions {
    BoardConfig config = BoardConfig::Compiled();
    int32_t highScore = 0;
    int32_t props[3] = {0, 0, 0};  // Universal, Skip, Bomb
    bool gifts = true;
    std::optional<std::string> stored;  // the text under "PrefsKey_ChessData" at start
    std::optional<std::vector<int32_t>> draws;
    std::optional<std::vector<bool>> videos;
    uint32_t seed = 0;
    bool seeded = false;
};

// Reads the option list of `pelorim_board`; raises DriverInputError with a clear text for a bad
// option or file. `sampleTables` is the document read when no --tables is given (if it exists).
[[nodiscard]] DriverOptions ParseOptions(const std::vector<std::string>& args,
                                         const std::filesystem::path& sampleTables);
// The text printed by --help.
std::string UsageText();

class BoardDriver {
  public:
    explicit BoardDriver(DriverOptions options);
    ~BoardDriver();
    BoardDriver(const BoardDriver&) = delete;
    BoardDriver& operator=(const BoardDriver&) = delete;

    // Runs one command line; returns the lines to print (the last is the status line).
    std::vector<std::string> Execute(const std::string& line);

    GpPlaySys& Rules() { return rules_; }
    engine::Engine& Engine() { return *engine_; }

  private:
    class View;
    class Player;
    struct Event {
        std::string kind, name, sender;
        uint32_t id = 0;
        std::optional<json::Json> value;
    };
    struct Undo;

    void Record(const char* kind, uint32_t id, const char* name, const std::any& value);
    void Send(const std::string& sender, const std::function<void()>& dispatch);
    json::Json Status() const;
    std::vector<std::string> Run(const std::vector<std::string>& words, const std::string& line,
                                 json::Json& status);
    Undo TakeUndo() const;
    void ApplyUndo(const Undo& undo);
    void StepTo(float time);
    std::vector<std::string> BoardPicture() const;

    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    DriverOptions options_;
    DriverDraws draws_;
    DriverVideos videos_;
    std::unique_ptr<View> view_;
    std::unique_ptr<Player> player_;
    GpPlaySys rules_;
    bool crushMode_ = false;
    bool gifts_ = true;
    std::vector<Event> events_;
    size_t eventsShown_ = 0;
    std::string pendingSender_;
    std::vector<Subscription> recorders_;
};

}  // namespace pelorim::board_driver
