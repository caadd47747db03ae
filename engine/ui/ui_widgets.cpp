#include "engine/ui/ui_widgets.h"

#include "engine/ui/ui_package.h"
#include "engine/ui/ui_stage.h"

namespace engine::ui {

void GButton::set_relatedController(Controller* c) {
    relatedController_ = c;
    if (!c) relatedPageId_.clear();
}

void GLoader::set_url(std::string url) {
    if (url == url_) return;
    url_ = std::move(url);
    content_ = url_.empty() ? nullptr : UIPackage::CreateObjectFromURL(url_);
}

void GGraph::DrawRect(float w, float h, float lineSize, Color lineColor, Color fillColor) {
    SetSize(w, h);
    lineSize_ = lineSize;
    lineColor_ = lineColor;
    fillColor_ = fillColor;
    filled_ = true;
}

void GGraph::SetNativeObject(std::unique_ptr<DisplayObject> native) {
    native_ = std::move(native);
    if (native_) displayObject()->AddChild(native_.get());
}

void Window::set_contentPane(std::shared_ptr<GComponent> pane) {
    if (contentPane_) RemoveChild(contentPane_.get());
    contentPane_ = std::move(pane);
    if (contentPane_) AddChild(contentPane_);
}

void Window::Show() {
    GRoot::inst().ShowWindow(this);
}
void Window::Hide() {
    GRoot::inst().HideWindow(this);
}

}  // namespace engine::ui
