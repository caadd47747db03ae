// Flags several views share, per engine. Setting "broadcast allowed" to true resumes the broadcast
// ticker (CtrlMsg BroadcastResume); clearing "update panel shown" tells the reconnect window
// (CtrlMsg UpdatePanelClosed, only with the weak-network switch off); clearing "UI animation
// playing" tells the basic-info strip (CtrlMsg UIAnimationFinished). Each clear announces itself,
// also when the flag was already clear.
#pragma once

namespace pelorim {

class UIGlobals {
  public:
    static bool BroadcastAllowed();
    static void SetBroadcastAllowed(bool allowed);
    static bool TransitionAllowed();
    static void SetTransitionAllowed(bool allowed);
    static bool UpdatePanelShown();
    static void SetUpdatePanelShown(bool shown);
    static bool UIAnimationPlaying();
    static void SetUIAnimationPlaying(bool playing);
};

}  // namespace pelorim
