#pragma once
// The tutorial overlay of a level, placed over its board. The tutorial steps
// come with the tutorial issue; until then the overlay stays hidden, which
// lets the board's hints run.

#include "engine/scene/Layer.h"

class GameBoard;

class TutorialLayer : public engine::Layer {
public:
    static TutorialLayer* create();
    bool init() override;
    void initWithLevelIndex(GameBoard* board, int level);
    void showNextTutorial();
};
