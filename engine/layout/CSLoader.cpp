/*
 * Turns parsed layout models into live scene trees and hands out timelines over the same models. A
 * request goes from createNode to buildTree, which gets the model through the cache in loadModel
 * and lets buildNode walk it recursively; a nested layout node leads back into buildTree for its
 * own file. The cache and the stack of files being built belong to the one loader, and the stack
 * is what stops files that include each other. No lock is taken, so calls must not overlap between
 * threads.
 */
#include "engine/layout/CSLoader.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace engine {

namespace {

// Nested layouts deeper than this are a cycle or a mistake.
constexpr std::size_t kMaxNesting = 8;

// Decides the anchor of a node whose file gives none: a sprite without "anchor" is placed by its
// middle, a panel by Vec2::ZERO.
bool anchoredInTheMiddle(LayoutNodeKind kind) {
    switch (kind) {
        case LayoutNodeKind::Sprite:
        case LayoutNodeKind::Image:
        case LayoutNodeKind::Button:
        case LayoutNodeKind::Text:
        case LayoutNodeKind::Digits: return true;
        case LayoutNodeKind::Node:
        case LayoutNodeKind::Panel:
        case LayoutNodeKind::Layout: break;
    }
    return false;
}

// Runs after the node is created, so for a nested layout it overwrites what the inner file set on
// its root: name, position, scale and the default anchor come from the outer node. Size, blend and
// touch are written only when the outer node gives them, so otherwise the inner values stay.
void applyCommon(Node& node, const LayoutNodeModel& m) {
    node.setName(m.name);
    node.setTag(m.tag);
    if (m.size) node.setContentSize(*m.size);
    node.setAnchorPoint(m.anchor ? *m.anchor : anchoredInTheMiddle(m.kind) ? Vec2::ANCHOR_MIDDLE : Vec2::ZERO);
    node.setPosition(m.position);
    node.setScale(m.scale.x, m.scale.y);
    node.setRotation(m.rotation);
    node.setVisible(m.visible);
    node.setOpacity(m.opacity);
    node.setColor(m.color);
    node.setLocalZOrder(m.z);
    node.setGlobalZOrder(m.globalZ);
    if (m.blend) {
        if (auto* sprite = dynamic_cast<Sprite*>(&node)) sprite->setBlendFunc(*m.blend);
        if (auto* image = dynamic_cast<ui::ImageView*>(&node)) image->setBlendFunc(*m.blend);
    }
    if (auto* widget = dynamic_cast<ui::Widget*>(&node)) {
        if (m.touchEnabled) widget->setTouchEnabled(*m.touchEnabled);
    }
}

ui::TextHAlignment alignmentOf(TextAlign align) {
    switch (align) {
        case TextAlign::Center: return ui::TextHAlignment::CENTER;
        case TextAlign::Right: return ui::TextHAlignment::RIGHT;
        case TextAlign::Left: break;
    }
    return ui::TextHAlignment::LEFT;
}

Node* createSprite(const LayoutNodeModel& m) {
    // A sprite without a usable picture still becomes a Sprite and not a plain Node, because
    // picture tracks look for that type when they set a texture later.
    Sprite* sprite = m.picture.empty() ? nullptr : Sprite::create(m.picture);  // logs a missing picture
    if (!sprite) sprite = Sprite::create();
    sprite->setFlippedX(m.flipX);
    sprite->setFlippedY(m.flipY);
    return sprite;
}

Node* createButton(const LayoutNodeModel& m) {
    ui::Button* button = ui::Button::create(m.normal, m.pressed, m.disabled);
    button->setEnabled(m.enabled);
    if (!m.title.empty()) {
        button->setTitleFontName(m.titleFont);
        button->setTitleFontSize(m.titleSize);
        button->setTitleColor(m.titleColor);
        button->setTitleText(m.title);
    }
    return button;
}

Node* createText(const LayoutNodeModel& m) {
    ui::Text* text = ui::Text::create(m.text, m.font, m.fontSize);
    text->setTextColor(m.textColor);
    text->setTextHorizontalAlignment(alignmentOf(m.align));
    return text;
}

Node* createPanel(const LayoutNodeModel& m) {
    ui::Layout* panel = ui::Layout::create();
    if (m.backgroundColor) panel->setBackGroundColor(*m.backgroundColor);
    panel->setClippingEnabled(m.clip);
    return panel;
}

}  // namespace

CSLoader* CSLoader::getInstance() {
    static CSLoader loader;
    return &loader;
}

Node* CSLoader::createNode(const std::string& path) { return getInstance()->buildTree(path); }

ActionTimeline* CSLoader::createTimeline(const std::string& path) {
    return ActionTimeline::create(getInstance()->loadModel(path), path);
}

void CSLoader::purge() { m_models.clear(); }

// Null is cached like a good model, which is why the lookup tests for the entry and not for its
// value. The key is the path as asked for, so two spellings of one file get an entry each.
std::shared_ptr<const LayoutModel> CSLoader::loadModel(const std::string& path) {
    if (const auto it = m_models.find(path); it != m_models.end()) return it->second;
    const std::string file = layoutFileForPath(path);
    std::shared_ptr<const LayoutModel> model;
    if (const auto text = FileUtils::getInstance().getStringFromFile(file)) {
        LayoutParseResult result = parseLayout(*text);
        if (result.model) {
            model = std::make_shared<const LayoutModel>(std::move(*result.model));
        } else {
            log::errorOnce("layout:" + path, "layout " + file + ": " + result.error);
        }
    } else {
        log::errorOnce("layout:" + path, "layout " + file + ": file missing or unreadable");
    }
    m_models.emplace(path, model);
    return model;
}

Node* CSLoader::buildTree(const std::string& path) {
    // Compares file names and not paths, so "a.csb" inside "a.layout.json" is still seen as the
    // same file. With eight files on the stack a ninth is left empty.
    const std::string file = layoutFileForPath(path);
    const bool cycle = std::any_of(m_building.begin(), m_building.end(),
                                   [&](const std::string& p) { return layoutFileForPath(p) == file; });
    if (cycle || m_building.size() >= kMaxNesting) {
        log::errorOnce("layout-nesting:" + path,
                       "layout " + file + ": " + (cycle ? "includes itself" : "nested too deeply") +
                           "; left empty");
        return Node::create();
    }
    // This copy keeps the model alive while buildNode holds references into it; nested files add
    // to the cache meanwhile.
    const std::shared_ptr<const LayoutModel> model = loadModel(path);
    if (!model) return Node::create();
    m_building.push_back(path);
    Node* root = buildNode(model->root);
    m_building.pop_back();
    return root;
}

Node* CSLoader::buildNested(const LayoutNodeModel& m) {
    Node* node = buildTree(m.file);
    // The model normally comes from the cache here, since buildTree has just loaded it.
    ActionTimeline* timeline = createTimeline(m.file);
    // Game code finds the nested timeline by the node's own tag.
    timeline->setTag(m.tag);
    timeline->setTimeSpeed(m.speed);
    node->runAction(timeline);
    // Frame 0 is written even without autoPlay, so the nested nodes show their first keyframes and
    // not just their static values. With autoPlay and no animation name, the range runs from frame
    // 0 to the timeline's duration.
    if (!m.autoPlay) {
        timeline->gotoFrameAndPause(0);
    } else if (!m.animation.empty()) {
        timeline->play(m.animation, m.loop);
    } else {
        timeline->gotoFrameAndPlay(0, m.loop);
    }
    return node;
}

Node* CSLoader::buildNode(const LayoutNodeModel& m) {
    Node* node = nullptr;
    switch (m.kind) {
        case LayoutNodeKind::Node: node = Node::create(); break;
        case LayoutNodeKind::Sprite: node = createSprite(m); break;
        case LayoutNodeKind::Image: node = ui::ImageView::create(m.picture); break;
        case LayoutNodeKind::Button: node = createButton(m); break;
        case LayoutNodeKind::Text: node = createText(m); break;
        case LayoutNodeKind::Digits:
            node = ui::TextAtlas::create(m.text, m.charMap, m.itemWidth, m.itemHeight,
                                         std::string(1, static_cast<char>(m.startChar)));
            break;
        case LayoutNodeKind::Panel: node = createPanel(m); break;
        case LayoutNodeKind::Layout: node = buildNested(m); break;
    }
    if (!node) node = Node::create();
    // Names set here are what the tracks of a timeline search for, level by level, below its
    // target.
    applyCommon(*node, m);
    for (const LayoutNodeModel& child : m.children) node->addChild(buildNode(child), child.z);
    return node;
}

}  // namespace engine
