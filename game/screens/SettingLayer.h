#pragma once
// SettingLayer: the settings panel (tag 10005), on the map and as the play
// screen's pause panel. Music and sound toggles show an off mark while their
// switch is off; home leaves the map for the start menu, or during play asks
// the quit question; close slides the panel away (and resumes the game
// during play); rate opens the store's page (on the map only).
//
// The switches are the application's: they play or stop the music at once
// and are saved with the next saveSetting.

#include "game/screens/DialogLayer.h"

namespace engine::ui {
class Button;
}

// Where the panel was opened.
enum WORKLAYER : int {
    WORK_LEVEL = 0,  // on the level map
    WORK_GAME = 1,   // during play, as the pause panel
};

class SettingLayer : public DialogLayer {
public:
    static constexpr int TAG = 10005;
    static constexpr const char* LAYOUT = "csbUIs/SettingScene.csb";
    static constexpr const char* OPEN_ANIMATION = "createAnim";
    static constexpr float OPEN_SPEED = 2.f;
    static constexpr const char* QUIT_PICTURE = "img_res/ui/btn_quit.png";
    static constexpr const char* QUIT_PICTURE_DOWN = "img_res/ui/btn_quit_down.png";

    // A panel in its map form; the opener adds it (z and tag TAG) and calls
    // initInfo. Null when initialising fails.
    static SettingLayer* create();
    // WORK_GAME: the home button shows the quit pictures and the rate button
    // hides. WORK_LEVEL changes nothing.
    void initInfo(WORKLAYER work);
    // Shows the panel again (the play screen's pause): at (0, 0), centred,
    // visible, its opening played again.
    void showLayer();

    // The buttons' actions; a non-null sender (a click) plays the button sound.
    void onCheckBGM(engine::Ref* sender);
    void onCheckSounds(engine::Ref* sender);
    void onHome(engine::Ref* sender);
    void onClose(engine::Ref* sender);
    // The close's end: resumes the game during play; removes the panel.
    void closeDlg() override;
    void closeByBack() override { onClose(nullptr); }
    void OnChangeScreenSize() override;

    WORKLAYER work() const { return m_work; }
    // The off mark of the music or the sound button (its first child), or null.
    engine::Node* musicOffMark() const;
    engine::Node* soundOffMark() const;

    SettingLayer() = default;  // use create()

private:
    bool initSetting();
    void playOpening();
    static engine::Node* offMarkOf(const engine::ui::Button* button);

    WORKLAYER m_work = WORK_LEVEL;
    engine::ui::Button* m_music = nullptr;  // below the root
    engine::ui::Button* m_sound = nullptr;
    bool m_closed = false;  // closeDlg ran
};
