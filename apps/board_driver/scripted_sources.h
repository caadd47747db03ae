// The board driver's replayable inputs: the picks of the rules and the outcomes of rewarded
// videos, each read in order from a JSON list. Running out is an error (DriverInputError), never
// a silent fallback to chance.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/board/board_draws.h"

namespace pelorim::board_driver {

class DriverInputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Picks from a list of indexes when one is given, else from the shared random source; counts
// every pick taken. A listed index that the pick cannot give (out of range, or of weight 0) is an
// error too. The first error is remembered, so that a caller can tell a failed command even when
// a dispatcher swallowed the exception.
class DriverDraws final : public BoardDraws {
  public:
    DriverDraws() = default;
    explicit DriverDraws(std::vector<int32_t> script) : script_(std::move(script)) {}

    int32_t WeightedIndex(std::span<const float> weights) override;
    int32_t UniformIndex(int32_t count) override;

    size_t Used() const { return used_; }
    void SetUsed(size_t used) { used_ = used; }
    const std::optional<std::string>& Failure() const { return failure_; }
    void ClearFailure() { failure_.reset(); }

  private:
    int32_t Next(int32_t count, const char* kind);
    [[noreturn]] void Fail(const std::string& message);

    std::optional<std::vector<int32_t>> script_;
    RandomBoardDraws random_;
    size_t used_ = 0;
    std::optional<std::string> failure_;
};

// Video outcomes: the next listed one, or a paid-out video when no list was given.
class DriverVideos {
  public:
    DriverVideos() = default;
    explicit DriverVideos(std::vector<bool> script) : script_(std::move(script)) {}
    bool Next();
    size_t Used() const { return used_; }
    void SetUsed(size_t used) { used_ = used; }

  private:
    std::optional<std::vector<bool>> script_;
    size_t used_ = 0;
};

}  // namespace pelorim::board_driver
