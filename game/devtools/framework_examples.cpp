#include "game/devtools/framework_examples.h"

#include "engine/format.h"
#include "framework/components/click_listener.h"
#include "framework/components/drag_listener.h"
#include "framework/core/log_util.h"

namespace pelorim {

void StringCGExample::Start() {
    stringView = engine::TextBuilderView(reusableBuilder);
}

void StringCGExample::LogFive(int n, float f1, float f2) {
    const std::string a = std::string(kNameLabel) + ": " + std::to_string(n);
    using engine::FormatArg;
    // 1. Composite formatting; 2. concatenation; 3. a new builder: each makes new texts.
    LogUtil::LogFormat("s1 : {0}", engine::Format("{0}{1}{2}{3}", n, f1, f2, a));
    LogUtil::LogFormat("s2 : {0}", FormatArg(n).ToString() + FormatArg(f1).ToString() +
                                       FormatArg(f2).ToString() + a);
    std::string s3;
    s3.append(FormatArg(n).ToString()).append(FormatArg(f1).ToString());
    s3.append(FormatArg(f2).ToString()).append(a);
    LogUtil::LogFormat("s3 : {0}", s3);
    // 4. The garbage-free formatter's shared builder, made into one text.
    LogUtil::LogFormat("s4 : {0}", engine::FormatOnce("{}{:.2f}{:.2f}{}", n, f1, f2, a));
    // 5. The reused builder, read through its view: no new text at all.
    reusableBuilder.Clear();
    reusableBuilder.AppendFormat("{}{:.2f}{:.2f}{}", n, f1, f2, a);
    LogUtil::LogFormat("s5 : {0}", stringView.str());
}

void StringCGExample::Update() {
    std::uniform_int_distribution<int> whole(0, 99);
    std::uniform_real_distribution<float> real(0.01f, 200.01f);
    const int n = whole(random_);
    const float f1 = real(random_);
    const float f2 = real(random_);
    LogFive(n, f1, f2);
}

void WorldEventExample::Awake() {
    for (auto& ref : targetObjs) {
        engine::GameObject* obj = ref.get();
        if (!obj) continue;
        ClickListener* click = ClickListener::GetForm2D(obj);
        DragListener* drag = DragListener::GetForm2D(obj);
        auto nameOf = [](const engine::Ref<engine::GameObject>& g) {
            return g ? g->name() : std::string();
        };
        click->onClick += [nameOf](engine::PointerEventData& e) {
            LogUtil::Log("点击物体 " + nameOf(e.pointerPress));
        };
        click->onPointerEnter += [nameOf](engine::PointerEventData& e) {
            LogUtil::Log("进入物体 " + nameOf(e.pointerEnter));
        };
        click->onPointerExit += [nameOf](engine::PointerEventData& e) {
            LogUtil::Log("离开物体 " + nameOf(e.pointerEnter));
        };
        drag->onBeginDrag += [](engine::PointerEventData& e) {
            if (engine::GameObject* dragged = e.pointerDrag.get()) ClickPenetrater::Add(dragged);
        };
        drag->onDrag += [this](engine::PointerEventData& e) {
            engine::GameObject* dragged = e.pointerDrag.get();
            engine::Camera* cam = camera.get();
            if (!dragged || !cam) return;
            engine::Vector3 screen = cam->WorldToScreenPoint(dragged->transform()->position());
            screen.x += e.delta.x;
            screen.y += e.delta.y;
            dragged->transform()->set_position(cam->ScreenToWorldPoint(screen));
        };
    }
}

}  // namespace pelorim
