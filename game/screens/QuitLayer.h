#pragma once
// The quit question (tag 10008) over the play screen: retry and quit both
// count as failing the level and open the failed dialog; close slides the
// question away. Its close button stands at a fixed x for each orientation.

#include "game/screens/DialogLayer.h"

class QuitLayer : public DialogLayer {
public:
    static constexpr int TAG = 10008;
    static constexpr const char* LAYOUT = "csbUIs/QuitScene.csb";
    static constexpr float CLOSE_X_PORTRAIT = 600.f;
    static constexpr float CLOSE_X_LANDSCAPE = 723.f;

    static QuitLayer* create();
    void OnChangeScreenSize() override;
    void onRetry() { failLevel(); }
    void onQuit() { failLevel(); }
    // Slides the question out by VIRT_HEIGHT; the level goes on.
    void onClose();
    void closeDlg() override { onClose(); }

    QuitLayer() = default;  // use create()

private:
    bool initQuit();
    void failLevel();
};
