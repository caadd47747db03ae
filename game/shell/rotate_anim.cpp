/*
 * Runs an endless routine that waits, reads the object's current angles and starts a tween of z
 * from them.
 */
#include "game/shell/rotate_anim.h"

#include "engine/engine.h"
#include "engine/tween.h"

namespace pelorim {

void RotateAnim::Start() {
    engine::Engine::Get().routines().Start(this, Rotate());
}

engine::Routine RotateAnim::Rotate() {
    for (;;) {
        co_await engine::WaitForSeconds(Interval);
        engine::Transform* t = transform();
        const engine::Vector3 angle = t->localEulerAngles();
        engine::Ref<engine::GameObject> target(gameObject());
        // The tween is not awaited, so turns start 5 s apart and a 2 s turn ends within the next
        // wait.
        engine::Tweens::To([angle] { return angle.z; },
                           [target, angle](float z) {
                               // The tween can outlive the object.
                               if (target)
                                   target->transform()->set_localEulerAngles({angle.x, angle.y, z});
                           },
                           angle.z - TurnDegrees, TurnDuration);
    }
}

}  // namespace pelorim
