#pragma once
// The engine demo the desktop program shows until the game's screens exist:
// generated candy pictures flying in, turning and fading, a colour layer, a
// title label and a glyph-sheet score counter. Everything settles within
// about three seconds, after which nothing moves (the idle-CPU measurement
// relies on that). A click on a candy spins it once. The "Sounds" button
// opens a sound board of every music track and effect (DemoSounds.h).

#include "engine/platform/Application.h"

namespace sugarlane {

class DemoApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationScreenSizeChanged(int newWidth, int newHeight) override;

private:
    void setDesignResolutionFor(int frameWidth, int frameHeight);
};

}  // namespace sugarlane
