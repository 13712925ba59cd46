/*
 * Builds the full-screen containers, Scene among them, in two steps: construct, then init(), with
 * finish() settling ownership. LayerColor keeps its fill in the node's own colour and opacity, so
 * draw() takes the final colour, already multiplied by the parents' share, from the context.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Takes over a node fresh from new. A failed init() destroys it and yields null; on success the
// creating reference goes to autorelease, so a caller who wants to keep the node must retain it or
// add it to a parent.
template <class T>
T* finish(T* node, bool ok) {
    if (!ok) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void makeFullScreen(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node.setContentSize(Director::getInstance()->getWinSize());
}
}  // namespace

Scene* Scene::create() {
    auto* s = new Scene;
    return finish(s, s->init());
}

bool Scene::init() {
    makeFullScreen(*this);
    return true;
}

Layer* Layer::create() {
    auto* l = new Layer;
    return finish(l, l->init());
}

bool Layer::init() {
    makeFullScreen(*this);
    return true;
}

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor;
    return finish(l, l->initWithColor(color, width, height));
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    // Must follow Layer::init(), which sets the window size and would overwrite this one.
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawList& list, const DrawContext& context) {
    const Size s = getContentSize();
    if (s.width <= 0.f || s.height <= 0.f || context.color.a == 0) return;
    const AffineTransform& t = context.toPixels;
    const Vertex quad[4] = {
        {t.apply({0.f, 0.f}), context.color, {0.f, 1.f}},
        {t.apply({s.width, 0.f}), context.color, {1.f, 1.f}},
        {t.apply({s.width, s.height}), context.color, {1.f, 0.f}},
        {t.apply({0.f, s.height}), context.color, {0.f, 0.f}},
    };
    list.addQuad(nullptr, quad, m_blend);
}

}  // namespace engine
