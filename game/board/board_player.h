// What the board rules ask of the player's side beyond the save record: the account's gifts
// switch, and the rewarded video that refills a used-up prop. (The high score and the prop counts
// are read from the save record, PreferencesMgr, directly.)
//
// `PlayerBoardPlayer` answers from the account info (InfoModel); the board driver and the tests
// answer from their own values.
#pragma once

#include <cstdint>
#include <functional>

namespace pelorim {

class BoardPlayer {
  public:
    virtual ~BoardPlayer() = default;
    virtual bool IsGiftsSwitchOn() const = 0;
    // Plays a rewarded video; `onSuccess` runs only when the video paid out.
    virtual void WatchVideoSucceed(std::function<void()> onSuccess) = 0;
};

// The account's gifts switch (false before any account info arrived); the rewarded video of the
// ad facade, whose success also counts the watched video in the save record.
class PlayerBoardPlayer final : public BoardPlayer {
  public:
    bool IsGiftsSwitchOn() const override;
    void WatchVideoSucceed(std::function<void()> onSuccess) override;
};

}  // namespace pelorim
