/*
 * Keeps one std::any per number type and overwrites the value inside it, so handing out a number
 * makes no new box. The two Init functions pin separate sets of boxes, and each must run before
 * its own class is used.
 */
#include "framework/core/reusable_boxes.h"

#include <stdexcept>

#include "engine/engine.h"

namespace pelorim {

namespace {
// A box and the address of its payload; the box never moves, so the address stays good.
template <class T>
struct Box {
    std::any box;
    T* payload = nullptr;
    void Pin() {
        // Storing a T fixes the type held, so the any_cast below finds it and gives a pointer for
        // later writes.
        box = T{};
        payload = std::any_cast<T>(&box);
    }
    const std::any& Write(T value) {
        if (!payload) throw std::logic_error("ReusableBoxes used before Init");
        *payload = value;
        return box;
    }
};

Box<int32_t> g_int;
Box<uint32_t> g_uint;
Box<float> g_float;
Box<double> g_double;
// Kept apart from g_float, so a BoxFloat call does not change the frame time already handed out.
Box<float> g_delta;
BoxedDeltaTimeArgs::Args g_args{};
}  // namespace

void ReusableBoxes::Init() {
    g_int.Pin();
    g_uint.Pin();
    g_float.Pin();
    g_double.Pin();
}

const std::any& ReusableBoxes::BoxInt(int32_t v) {
    return g_int.Write(v);
}
const std::any& ReusableBoxes::BoxUInt(uint32_t v) {
    return g_uint.Write(v);
}
const std::any& ReusableBoxes::BoxFloat(float v) {
    return g_float.Write(v);
}
const std::any& ReusableBoxes::BoxDouble(double v) {
    return g_double.Write(v);
}

void BoxedDeltaTimeArgs::Init() {
    g_delta.Pin();
    g_args[0] = &g_delta.box;
}

const BoxedDeltaTimeArgs::Args& BoxedDeltaTimeArgs::Get() {
    g_delta.Write(engine::Time::deltaTime());
    return g_args;
}

}  // namespace pelorim
