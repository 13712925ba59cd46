#include "MakeApplication.h"

#include "DemoApp.h"

namespace sugarlane {

// The engine demo until the game's screens exist; then this returns the game's application.
std::unique_ptr<engine::Application> makeApplication() { return std::make_unique<DemoApp>(); }

}  // namespace sugarlane
