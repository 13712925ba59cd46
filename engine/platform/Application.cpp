/*
 * Publishes the application object under construction through one process-wide pointer, which
 * getInstance() reads and the destructor sets back to null.
 */
#include "engine/platform/Application.h"

#include "engine/base/Assert.h"

namespace engine {
namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    ENGINE_ASSERT(g_instance == nullptr, "only one Application may live at a time");
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

}  // namespace engine
