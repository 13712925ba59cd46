// The play screen: creation, the HUD and the counters the boards update.
// The level end lives in LevelEnd.cpp, the pop-up messages in Messages.cpp.

#include "game/play/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/layout/CSLoader.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FramesWatched.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/Character.h"
#include "game/effects/UIUtils.h"
#include "game/level/LevelsData.h"
#include "game/catalogue/ZLayers.h"
#include "game/screens/LoadScene.h"

using namespace engine;

namespace {

GameLayer* s_instance = nullptr;

constexpr const char* kLayoutLandscape = "csbUIs/GameScene_Horz.csb";
constexpr const char* kLayoutPortrait = "csbUIs/GameScene_Vert.csb";
constexpr int kBoardContainerTag = 302;
// The board container's scale is worked out for a board of this many pixels.
constexpr float kBoardFitPixels = 1280.f;
// Width of the portrait HUD layout in its own units (drawn 9:16 at 324 x 576).
constexpr float kPortraitLayoutWidth = 324.f;
// The board's cells (9 of 128 units) with their frame, and the space kept
// between the board and the HUD's parts around it (design units).
constexpr float kBoardCellsPixels = 1180.f;
constexpr float kBoardMargin = 8.f;
// A piece type's arrival is "never" after the times are cleared.
constexpr float kNever = -std::numeric_limits<float>::max() / 2;
constexpr float kArrivalThrottle = 0.3f;
constexpr int kArrivalPoints = 4000;
// The host gives the banner's height as a share of the screen; times this
// many design units it is the strip the tool and pause buttons stand above.
constexpr float kBannerRateToDesignUnits = 640.f;
constexpr int kHintLightCount = 10;


Node* childOf(Node* parent, const std::string& name) { return parent ? parent->getChildByName(name) : nullptr; }

// A one-shot particle effect that removes itself when done; nothing when the
// parent or the file is missing.
void startParticle(Node* parent, const char* path, Vec2 position, float scale, int z) {
    if (!parent) return;
    ParticleSystemQuad* effect = ParticleSystemQuad::create(getResPath(path));
    if (!effect) return;
    effect->setAutoRemoveOnFinish(true);
    effect->setPosition(position);
    effect->setScale(scale);
    parent->addChild(effect, z);
}

std::string format(const char* pattern, int a) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

}  // namespace

// Sets the text of a "text" node of a layout (ui::Text); other nodes are left
// alone. An unchanged text is not set again (the label would lay out anew).
void GameLayer::setText(Node* node, const char* text) {
    auto* label = dynamic_cast<ui::Text*>(node);
    if (label && label->getString() != text) label->setString(text);
}

void GameLayer::setNumber(Node* node, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    setText(node, text);
}

// ================================================================== creation

GameLayer* GameLayer::getInstance() { return s_instance; }

GameLayer::GameLayer() {
    s_instance = this;
    m_lastArrival.fill(kNever);
}

GameLayer::~GameLayer() {
    if (s_instance == this) s_instance = nullptr;
    unscheduleAllCallbacks();
    // The children still hold their textures here; drop the unused ones next frame.
    Director::getInstance()->getScheduler()->runOnMainThread(
        [] { Director::getInstance()->getTextureCache()->removeUnusedTextures(); });
}

GameLayer* GameLayer::create(int level) {
    const int mapCount = LevelsData::getInstance()->getMapCount(level);
    if (mapCount < 1) {
        log::error("play screen: level %d has no board in the level catalogue; it does not open", level);
        return nullptr;
    }
    if (!LevelsData::getInstance()->hasAllBoards(level, mapCount)) return nullptr;
    auto screen = makeRef<GameLayer>();
    if (!screen->init() || !screen->initWithLevel(level)) return nullptr;
    screen->retain();
    screen->autorelease();
    return screen.get();
}

Scene* GameLayer::scene() {
    GameLayer* screen = create(g_nLevelIndex);
    if (!screen) return nullptr;
    Scene* scene = Scene::create();
    scene->setTag(GAME_LAYER_TAG);
    scene->addChild(screen, 0, GAME_LAYER_TAG);
    return scene;
}

namespace {
GameLayer::LeaveHandler& leaveHandler() {
    static GameLayer::LeaveHandler handler;
    return handler;
}
}  // namespace

void GameLayer::setLeaveHandler(LeaveHandler handler) { leaveHandler() = std::move(handler); }

// Leaving goes through the loading screen, to the map or the level again.
void GameLayer::leaveTo(int next) {
    if (leaveHandler()) {
        leaveHandler()(next);
        return;
    }
    Scene* loading = LoadScene::scene(static_cast<LAYER_ID>(next));
    GameLayer* old = getInstance();
    if (!old) {
        Director::getInstance()->replaceScene(loading);
        return;
    }
    // The old board must neither tick nor take touches while the screen
    // covers itself: it would reach the next play screen through getInstance().
    if (old->processEffectWhenEndScene(old, loading) && old->currentBoard) old->currentBoard->m_active = false;
}

bool GameLayer::initWithLevel(int level) {
    g_nLevelIndex = level;
    setTag(GAME_LAYER_TAG);
    setAnchorPoint(Vec2::ZERO);

    loadUsingTextures();

    // The screen's own touches: a touch stops the hint, its end hides the highlights.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch*, Event*) {
        if (currentBoard) currentBoard->stopHint();
        return true;
    };
    listener->onTouchEnded = [this](Touch*, Event*) {
        for (const Ptr<Sprite>& light : m_hintLights) light->setVisible(false);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    m_screenTouches = listener;
    listenToKeys();

    g_nScore = 0;
    g_curToolType = TOOL_NONE;
    g_GamePause = false;

    boardContainer = ui::ScrollView::create(Size(BOARD_CONTAINER_SIZE, BOARD_CONTAINER_SIZE));
    if (!boardContainer) return false;
    setContainerSize(BOARD_CONTAINER_SIZE);
    boardContainer->setDirection(ui::ScrollView::Direction::VERTICAL);
    boardContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
    boardContainer->setTouchEnabled(false);
    boardContainer->setBounceable(false);
    // Only the board change shrinks the view to one board: the next one slides in through it.
    boardContainer->setClippingToBounds(true);
    addChild(boardContainer, zorder::PLAY_BOARDS, kBoardContainerTag);

    createBoards(level, LevelsData::getInstance()->getMapCount(level));
    if (boards.empty()) return false;
    currentBoardIndex = 0;
    currentBoard = boards.front();
    currentBoard->setVisible(true);
    currentBoard->m_active = true;

    movesLeft = currentBoard->m_level->moveCount;
    m_movesShown = movesLeft;
    starReached.fill(false);
    starsEarned = 0;
    g_GameOver = false;
    playState = STATE_PLAYING;
    bonusRunning = false;

    OnChangeScreenSize(0.f);
    schedule([this](float dt) { OnChangeScreenSize(dt); }, 0.5f, "OnChangeScreenSize");
    processBooster();
    if (g_App) g_App->playBGM(BGM_PENGUIN, true);
    ZuBridge::sendUMEvent(level, 0);
    return true;
}

void GameLayer::createBoards(int level, int count) {
    for (int number = 1; number <= count; ++number) {
        GameBoard* board = GameBoard::create();
        if (!board) {
            log::error("play screen: board %d of level %d could not be created", number, level);
            boards.clear();
            return;
        }
        board->loadLevel(level, number);
        board->setAnchorPoint(Vec2::ZERO);
        board->setCenterPos(Vec2(BOARD_CONTAINER_SIZE / 2, BOARD_CONTAINER_SIZE / 2 - (number - 1) * BOARD_STACK_STEP));
        board->setVisible(false);
        boardContainer->addChild(board);
        boards.push_back(board);
    }
}

// The container's content (and, so that its anchor centres it, its view) is
// a square of `size` units.
void GameLayer::setContainerSize(float size) {
    boardContainer->setViewSize(Size(size, size));
    boardContainer->setContentSize(Size(size, size));
}

// Every board centred at (centre, centre - (i - current) * step).
void GameLayer::stackBoards(float centre) {
    for (int i = 0; i < static_cast<int>(boards.size()); ++i)
        boards[i]->setCenterPos(Vec2(centre, centre - float(i - currentBoardIndex) * BOARD_STACK_STEP));
}

// ======================================================================= HUD

void GameLayer::OnChangeScreenSize(float) {
    const std::string layout = g_ScreenOrientation == 1 ? kLayoutPortrait : kLayoutLandscape;
    // A window resized within its orientation changes the design width: the
    // HUD is fitted again then too.
    const Size screen{float(SCREEN_WIDTH), float(SCREEN_HEIGHT)};
    const Size frame = Director::getInstance()->getFrameSize();
    if (m_hud && m_hudLayout == layout && m_hudScreen == screen) {
        // The same design size in more or fewer pixels: only the background's pixels change.
        if (m_hudFrame != frame) coverScreenWithBackground();
        m_hudFrame = frame;
        return;
    }
    m_hudScreen = screen;
    m_hudFrame = frame;

    const int savedCount = targetCount;
    const auto savedTypes = targetTypes;
    const auto savedCollected = targetCollected;
    const auto savedRequired = targetRequired;
    const bool refill = m_hud != nullptr;
    if (m_hud) {
        // The background's pixels are the window's; the new HUD decodes its own part.
        if (auto* back = dynamic_cast<Sprite*>(m_hud->getChildByName("spriteBack")))
            back->setTexture(static_cast<Texture*>(nullptr));
        m_hud->setVisible(false);
        m_hud->runAction(Sequence::create(DelayTime::create(10.f), RemoveSelf::create()));
        m_hud.reset();
    }
    loadHud(layout);

    getLevel_Info();
    getTarget_Info(currentBoardIndex);
    if (refill) {
        targetCount = savedCount;
        targetTypes = savedTypes;
        targetCollected = savedCollected;
        targetRequired = savedRequired;
    }
    updateToolInfo();
    initMsgSprites();
    initInterface();
    updateGameInfos();
    startUpdate();
    placeBoardContainer();
    relayoutDialogs();
}

void GameLayer::loadHud(const std::string& layout) {
    m_hud = CSLoader::createNode(layout);
    m_hudLayout = layout;
    m_hud->setName(layout);
    m_hud->setGlobalZOrder(-1.f);
    for (const char* name : {"spriteBack", "character_shadow"})
        if (Node* n = m_hud->getChildByName(name)) n->setGlobalZOrder(-1.f);
    addChild(m_hud);

    fitHudToWindow();
    coverScreenWithBackground();
    wireHudNodes();

    // The tool and pause buttons stand just above the banner.
    const float banner = ZuBridge::getBannerInScreenRate() * kBannerRateToDesignUnits;
    for (const char* name : {"btnBooster1", "btnBooster2", "btnBooster3", "btnBooster4", "btnPause"})
        if (Node* button = m_hud->getChildByName(name))
            button->setPositionY(banner + button->getBoundingBox().size.height / 2 + 5.f);
    for (const char* name : {"imgGameInfo", "btnBooster1", "btnBooster2", "btnBooster3", "btnBooster4", "btnPause"})
        if (Node* part = m_hud->getChildByName(name)) keepInsideWindow(part);
}

// The HUD is drawn for a 16:9 window (9:16 in portrait); its height follows
// the window's. A narrower window shrinks every part of it by the share of the
// width it lacks, about the part's own place, so parts that stood apart still
// do and none leaves the window's edge; a wider one keeps the drawn layout,
// centred, so the board and its panel stay together instead of drifting to
// the sides. Positions are then pulled clear of the banner as everywhere.
void GameLayer::fitHudToWindow() {
    const float scale = float(SCREEN_HEIGHT) / float(VIRT_HEIGHT);
    const PlayArea area = playArea();
    m_hud->setScale(scale);
    m_hud->setPosition(Vec2::ZERO);
    if (scale <= 0.f || area.shrink <= 0.f) return;  // no window size yet
    std::vector<Ptr<Node>> children(m_hud->getChildren().begin(), m_hud->getChildren().end());
    for (const Ptr<Node>& child : children) {
        child->setPositionX(area.left / scale + child->getPositionX() * area.shrink * area.drawnWidth / (scale * area.layoutWidth));
        if (area.shrink < 1.f) child->setScale(child->getScaleX() * area.shrink, child->getScaleY() * area.shrink);
        child->setPosition(getPostionWithAdmobWidth(m_hud.get(), child->getPosition()));
    }
}

GameLayer::PlayArea GameLayer::playArea() {
    PlayArea area;
    const bool portrait = g_ScreenOrientation == 1;
    area.drawnWidth = portrait ? float(VIRT_HEIGHT) : float(VIRT_WIDTH);
    area.layoutWidth = portrait ? kPortraitLayoutWidth : float(VIRT_WIDTH);
    const float width = float(SCREEN_WIDTH);
    area.width = std::min(width, area.drawnWidth);
    area.shrink = area.width / area.drawnWidth;
    area.left = (width - area.width) / 2.f;
    return area;
}

// The fitting above spreads the HUD's children over the width and pulls them
// clear of the banner, which suits the controls but would leave the
// background short of the right edge (landscape) or the bottom (portrait),
// and short of both sides on very wide or tall windows. The background is
// centred on the visible area instead and grows to cover it (never shown
// smaller than the layout draws it). Only the part of the picture the window
// shows is decoded, at the window's pixels (a 1280 x 1280 picture behind a
// 1024 x 576 window keeps a third of its pixels); a new window size decodes
// its own part from the bytes kept in memory.
void GameLayer::coverScreenWithBackground() {
    auto* back = dynamic_cast<Sprite*>(m_hud->getChildByName("spriteBack"));
    const float hudScale = m_hud->getScale();
    if (!back || hudScale <= 0.f) return;
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const float pixelsPerUnit = director->getScaleX();
    const float drawnScale = std::abs(back->getScaleX()) * hudScale;
    if (visible.width <= 0.f || visible.height <= 0.f || pixelsPerUnit <= 0.f) return;

    float unitsPerPixel = 0.f;  // world units per picture pixel
    Rect part;
    auto choose = [&](Size picture) {
        unitsPerPixel =
            std::max({visible.width / picture.width, visible.height / picture.height, drawnScale});
        // The window sees the middle of the picture; the part is that view
        // widened to whole picture pixels.
        const float left = (picture.width - visible.width / unitsPerPixel) / 2.f;
        const float top = (picture.height - visible.height / unitsPerPixel) / 2.f;
        const float x0 = std::max(0.f, std::floor(left)), y0 = std::max(0.f, std::floor(top));
        const float x1 = std::min(picture.width, std::ceil(picture.width - left));
        const float y1 = std::min(picture.height, std::ceil(picture.height - top));
        part = Rect(x0, y0, x1 - x0, y1 - y0);
        // As many pixels as the window shows of it, and never more than the picture has.
        const float shown = std::min(1.f, unitsPerPixel * pixelsPerUnit);
        TextureCache::PicturePart chosen;
        chosen.part = part;
        chosen.pixelsWide = std::max(1, int(std::ceil(part.size.width * shown)));
        chosen.pixelsHigh = std::max(1, int(std::ceil(part.size.height * shown)));
        return chosen;
    };
    TextureCache* cache = director->getTextureCache();
    Texture* texture = cache->addImagePart(getResPath(format("img_res/ui/gameui/BG_%d.jpg", 1)), choose);
    if (m_backgroundPart && m_backgroundPart.get() != texture) cache->removeTexture(m_backgroundPart.get());
    m_backgroundPart = texture;
    if (!texture) return;
    back->setTexture(texture);
    back->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    back->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The part is widened by the same amount on both sides: its centre is the picture's.
    back->setPosition(m_hud->convertToNodeSpace(origin + Vec2(visible.width / 2, visible.height / 2)));
    back->setScale(unitsPerPixel * part.size.width / float(texture->getPixelsWide()) / hudScale,
                   unitsPerPixel * part.size.height / float(texture->getPixelsHigh()) / hudScale);
}

// Looks up the nodes the counters write to and wires the buttons.
void GameLayer::wireHudNodes() {
    wireToolAndPauseButtons();
    Node* info = m_hud->getChildByName("imgGameInfo");
    scoreLabel = childOf(info, "txtScore");
    movesLabel = childOf(info, "txtMoveNum");
    Node* targets = childOf(info, "imgTargetBack");
    if (Node* first = childOf(targets, "target1")) m_slotReference = first->getPosition();
}

void GameLayer::placeBoardContainer() {
    // The board keeps to the play area, as the HUD does (see fitHudToWindow).
    // In a narrower window it shrinks with the HUD, so the two stay apart.
    const PlayArea area = playArea();
    const float w = area.drawnWidth, h = float(SCREEN_HEIGHT);
    float scale = 0.f;
    Vec2 at;
    if (g_ScreenOrientation != 1) {
        scale = area.shrink * (h < 0.7f * w ? h : 0.6f * w) / kBoardFitPixels;
        at = Vec2(area.left + 0.6f * area.width, 0.5f * h);
    } else {
        scale = area.shrink * (0.7f * h > w ? w : 0.6f * h) * 1.01f / kBoardFitPixels;
        at = Vec2(area.left + 0.5f * area.width, 0.41f * h);
    }
    at = getPostionWithAdmobWidth(this, at);
    if (g_ScreenOrientation == 1) fitBoardBetweenPanelAndButtons(scale, at);
    boardContainer->setScale(scale);
    boardContainer->setPosition(at);
    // The overlay's dark tiles must lie on the cells they guard.
    for (const Ptr<GameBoard>& board : boards) board->placeTutorialOverlay();
}

// In portrait the board stands between the info panel above and the button
// row below: in windows taller or shorter than 9:16 the fixed share of the
// height would run it into one of them, so it is centred in the space
// between them and made smaller when that space is too low.
void GameLayer::fitBoardBetweenPanelAndButtons(float& scale, Vec2& at) const {
    Node* panel = m_hud ? m_hud->getChildByName("imgGameInfo") : nullptr;
    Node* button = m_hud ? m_hud->getChildByName("btnBooster1") : nullptr;
    if (!panel || !button) return;
    const float top = panel->getWorldBoundingBox().getMinY() - kBoardMargin;
    const float bottom = button->getWorldBoundingBox().getMaxY() + kBoardMargin;
    if (top <= bottom) return;
    scale = std::min(scale, (top - bottom) / kBoardCellsPixels);
    at.y = (top + bottom) / 2.f;
}


// A part pulled clear of the banner or spread over the width may stick out
// past an edge by a few units: it is moved back inside.
void GameLayer::keepInsideWindow(Node* part) {
    Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Rect box = part->getWorldBoundingBox();
    Vec2 shift;
    if (box.getMinX() < origin.x) shift.x = origin.x - box.getMinX();
    else if (box.getMaxX() > origin.x + visible.width) shift.x = origin.x + visible.width - box.getMaxX();
    if (box.getMinY() < origin.y) shift.y = origin.y - box.getMinY();
    else if (box.getMaxY() > origin.y + visible.height) shift.y = origin.y + visible.height - box.getMaxY();
    if (shift == Vec2::ZERO || !part->getParent()) return;
    const Vec2 world = part->getParent()->convertToWorldSpace(part->getPosition()) + shift;
    part->setPosition(part->getParent()->convertToNodeSpace(world));
}

void GameLayer::getLevel_Info() {
    setMovesText(movesLeft);
    for (int i = 0; i < 3; ++i) starPoints[i] = float(currentBoard->m_level->starPoints[i]);

    Node* info = childOf(m_hud.get(), "imgGameInfo");
    if (Node* back = childOf(info, "progress_back")) {
        back->removeChildByName("real_progress_bar");
        // Without its picture the arc still keeps its percentage.
        Sprite* picture = Sprite::create(getResPath("img_res/ui/gameui/progress_bar.png"));
        progressBar = ProgressTimer::create(picture ? picture : Sprite::create());
        if (progressBar) {
            progressBar->setRotation(-90.f);
            progressBar->setType(ProgressTimer::Type::RADIAL);
            progressBar->setMidpoint(Vec2(0.25f, 0.5f));
            progressBar->setPosition(Vec2(69.f, 24.33f));
            progressBar->setName("real_progress_bar");
            back->addChild(progressBar);
        }
    } else {
        progressBar.reset();
    }
    // The arc spans 140 degrees and the third star sits at its end. Without a
    // third threshold every star mark stands at the end.
    for (int i = 1; i <= 3; ++i) {
        Node* bar = childOf(info, format("imgStarBar%d", i));
        starMarks[i - 1] = bar && !bar->getChildren().empty() ? bar->getChildren().front() : nullptr;
        if (!bar) continue;
        const float last = starPoints[2];
        bar->setRotation(last > 0.f ? starPoints[i - 1] * 140.f / last - 70.f : 70.f);
    }
}

void GameLayer::getTarget_Info(int boardIndex) {
    const GameData& rec = *boards[boardIndex]->m_level;
    targetCount = std::min<int>(MAX_TARGETS, static_cast<int>(rec.targetTypes.size()));
    targetSlots.clear();
    targetCountLabels.fill(nullptr);

    Node* info = childOf(m_hud.get(), "imgGameInfo");
    char step[32];
    std::snprintf(step, sizeof step, "STEP %d/%d", boardIndex + 1, static_cast<int>(boards.size()));
    setText(childOf(info, "txtStep"), step);

    Node* back = childOf(info, "imgTargetBack");
    std::array<Node*, TARGET_SLOT_COUNT> slots{};
    for (int s = 0; s < TARGET_SLOT_COUNT; ++s) {
        slots[s] = childOf(back, format("target%d", s + 1));
        if (!slots[s]) continue;
        slots[s]->setVisible(false);
        if (Node* check = slots[s]->getChildByName("check")) check->setVisible(false);
    }
    const bool portrait = g_ScreenOrientation == 1;
    const int shown = std::min(targetCount, TARGET_SLOT_COUNT);
    for (int t = 0; t < targetCount; ++t) {
        targetTypes[t] = rec.targetTypes[t];
        targetCollected[t] = 0;
        targetRequired[t] = t < static_cast<int>(rec.targetCounts.size()) ? rec.targetCounts[t] : 0;
        Node* slot = t < TARGET_SLOT_COUNT ? slots[t] : nullptr;
        if (!slot) continue;
        slot->setVisible(true);
        slot->setTag(targetTypes[t]);
        targetSlots.push_back(slot);
        const std::string code = candyInfo(targetTypes[t]).name;
        if (auto* icon = dynamic_cast<Sprite*>(slot->getChildByName("target_icon"))) {
            const std::string small = getResPath("pic/jewels_common/" + code + "_s.png");
            icon->setTexture(FileUtils::getInstance().isFileExist(small) ? small : getResPath("pic/jewels_common/" + code + ".png"));
            if (Texture* texture = icon->getTexture()) icon->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
            const Size size = icon->getContentSize();
            const float side = portrait ? std::max(size.width, size.height) : size.width;
            const float target = portrait ? (shown == 1 ? 70.f : 60.f) : 30.f;
            m_iconBaseScale[t] = side > 0.f ? target / side : 1.f;
            icon->setScale(m_iconBaseScale[t]);
            icon->setUserData(&m_iconBaseScale[t]);
        }
        targetCountLabels[t] = slot->getChildByName("txtCount");
        setNumber(targetCountLabels[t], targetRequired[t]);
        if (targetCountLabels[t]) targetCountLabels[t]->setVisible(true);
    }
    placeTargetSlots(shown, m_slotReference);
}

// Landscape: a column centred on the reference point, 57 units apart.
// Portrait: around the reference point, two per row (five: two over three).
void GameLayer::placeTargetSlots(int n, Vec2 reference) {
    const float d = 80.f;
    const float x = reference.x, y = reference.y;
    for (int t = 0; t < n && t < static_cast<int>(targetSlots.size()); ++t) {
        Vec2 at = reference;
        if (g_ScreenOrientation != 1) {
            at = Vec2(targetSlots[t]->getPositionX(), y + 57.f * float(n - 1) / 2.f - 57.f * float(t));
        } else if (n == 2) {
            at = Vec2(t == 0 ? x - 0.55f * d : x + 0.55f * d, y);
        } else if (n == 3 || n == 4) {
            const Vec2 corners[4] = {{x - 0.55f * d, y + 0.45f * d}, {x + 0.55f * d, y + 0.45f * d},
                                     {x - 0.55f * d, y - 0.45f * d}, {x + 0.55f * d, y - 0.45f * d}};
            at = corners[t];
        } else if (n == 5) {
            const Vec2 spots[5] = {{x - 0.55f * d, y + 0.45f * d}, {x + 0.55f * d, y + 0.45f * d},
                                   {x - 0.8f * d, y - 0.45f * d},  {x, y - 0.45f * d},
                                   {x + 0.8f * d, y - 0.45f * d}};
            at = spots[t];
        }
        targetSlots[t]->setPosition(at);
    }
}

void GameLayer::updateGameInfos() {
    startUpdate();
    const float score = float(g_nScore);
    if (progressBar) {
        progressBar->stopAllActions();
        float percent = 0.f;
        if (score < 1.f) percent = 0.f;
        else if (score >= starPoints[2]) percent = 50.f;
        else percent = score / starPoints[2] * 32.f + 8.f;  // starPoints[2] > score >= 1 here
        progressBar->runAction(ProgressTo::create(0.1f, percent));
    }
    for (int i = 0; i < 3; ++i) {
        const bool newlyReached = !starReached[i] && starPoints[i] <= score;
        if (newlyReached) {
            starReached[i] = true;
            ++starsEarned;
            if (g_App) g_App->playEff(EFF_STAR_ACHIVED, -1.f);
            if (starMarks[i]) startParticle(starMarks[i]->getParent(), "pic/particle/star_achieve.plist", starMarks[i]->getPosition(), 0.3f, zorder::HUD_BURST);
        }
        if (starReached[i])
            if (auto* mark = dynamic_cast<ui::ImageView*>(starMarks[i])) mark->loadTexture(getResPath("img_res/ui/gameui/game_star1.png"));
    }
    for (int t = 0; t < targetCount; ++t) {
        const int remaining = targetRequired[t] - targetCollected[t];
        Node* label = targetCountLabels[t];
        setNumber(label, std::max(0, remaining));
        if (remaining <= 0) showTargetDone(t);
    }
}

// A completed target shows its tick; in portrait its count goes away.
void GameLayer::showTargetDone(int t) {
    if (t >= static_cast<int>(targetSlots.size())) return;
    if (Node* check = targetSlots[t]->getChildByName("check"); check && !check->isVisible()) check->setVisible(true);
    if (g_ScreenOrientation == 1 && targetCountLabels[t]) targetCountLabels[t]->setVisible(false);
}

void GameLayer::startUpdate() { setText(scoreLabel.get(), getCommaStr(g_nScore).c_str()); }

void GameLayer::initInterface() {
    clearArrivalTimes();
    setText(childOf(childOf(m_hud.get(), "imgGameInfo"), "txtLevelNum"), format("Lv.%d", g_nLevelIndex).c_str());
    // Hint highlights: hidden and blinking; nothing shows them yet, a touch hides
    // them. Where no frame is watched their blink is left out.
    for (const Ptr<Sprite>& light : m_hintLights) light->removeFromParent();
    m_hintLights.clear();
    for (int i = 0; i < kHintLightCount; ++i) {
        Sprite* light = Sprite::create(getResPath("pic/jewels_common/blocks_rect_light_2.png"));
        if (!light) break;
        light->setVisible(false);
        if (framesWatched())
            light->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
        addChild(light, zorder::PLAY_MESSAGES);
        m_hintLights.push_back(light);
    }
    createCharacter();
}

void GameLayer::createCharacter() {
    if (character) character->removeFromParent();
    character = Character::create();
    const GameData* record = currentBoard ? currentBoard->m_level.get() : nullptr;
    character->setInitInfo(record && record->gameMode == 3 ? CHARACTER_WITCH : CHARACTER_GIRL);
    if (!m_hud) return;
    if (Node* mark = m_hud->getChildByName("character")) {
        character->setPosition(mark->getPosition());
        character->setScale(mark->getScale());
    }
    m_hud->addChild(character, zorder::HUD_CHARACTER);
}

void GameLayer::runOnCharacter(void (Character::*step)()) {
    if (character) (character.get()->*step)();
}

float GameLayer::getChangePositionY(float y) {
    return (float(VIRT_HEIGHT) - y) / float(VIRT_HEIGHT) * 100.f + y;
}

void GameLayer::clearArrivalTimes() { m_lastArrival.fill(kNever); }

// ================================================================== counters

void GameLayer::setMovesText(int value) {
    m_movesShown = value;
    setNumber(movesLabel.get(), value);
}

void GameLayer::decreaseMoves() {
    const int before = movesLeft;
    --movesLeft;
    if (before > 0) {
        setMovesText(movesLeft);
        if (movesLabel) movesLabel->runAction(Sequence::create(ScaleTo::create(0.1f, 1.5f), ScaleTo::create(0.1f, 1.f)));
    }
    if (movesLeft == 5)
        showMsg(MSG_FIVE_MOVES, getPostionWithAdmobWidth(this, Vec2(SCREEN_WIDTH / 2.f, SCREEN_HEIGHT / 2.f)));
}

void GameLayer::addMoves(int n) {
    // A won level (a pickup broken by the winning move or in the bonus phase)
    // keeps its end sequence: the moves are only added. Before the bonus
    // starts they still turn into stripes.
    if (m_winPending || bonusRunning) {
        movesLeft += n;
        if (!bonusRunning) setMovesText(movesLeft);
        return;
    }
    playState = STATE_PLAYING;
    g_GameOver = false;
    movesLeft += n + 1;
    decreaseMoves();
    if (g_App) g_App->playEff(EFF_STAR_ACHIVED, -1.f);
    if (movesLabel && m_hud)
        startParticle(m_hud.get(), "pic/particle/star_achieve.plist",
                      m_hud->convertToNodeSpace(movesLabel->convertToWorldSpaceAR(Vec2::ZERO)), 0.5f, zorder::HUD_BURST);
}

void GameLayer::targetCandyReached(CandyBlock* piece, Node* icon, Vec2 position) {
    if (!piece || !currentBoard) return;
    const int type = std::clamp(piece->m_type, 0, 125);
    const float now = currentBoard->m_clock;
    if (now - m_lastArrival[type] < kArrivalThrottle) return;
    m_lastArrival[type] = now;
    if (icon) {
        icon->stopAllActions();
        const float* stored = static_cast<const float*>(icon->getUserData());
        const float base = stored ? *stored : icon->getScale();
        icon->setScale(base);
        icon->runAction(Sequence::create(ScaleTo::create(0.2f, 1.3f * base), ScaleTo::create(0.2f, base)));
    }
    startParticle(currentBoard, "pic/particle/Tail_particle.plist", position + Vec2(44.8f, 44.8f), 1.f, 10);
    if (g_App) g_App->playEff(EFF_ADD_TARGET, now);
    if (character) character->jump();
    g_nScore += kArrivalPoints;
}

