#pragma once
// One finger (or the mouse) on the screen. Locations are in design units
// (the scene's space, y up) unless named "InView" (frame pixels, y down).

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
public:
    int getID() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }
    Vec2 getLocationInView() const { return m_locationInView; }

    // Engine internal (the dispatcher moves the touch).
    void setTouchInfo(int id, Vec2 designLocation, Vec2 framePixels, bool begin) {
        m_id = id;
        m_previous = begin ? designLocation : m_location;
        m_location = designLocation;
        m_locationInView = framePixels;
        if (begin) m_start = designLocation;
    }

private:
    int m_id = 0;
    Vec2 m_location;
    Vec2 m_previous;
    Vec2 m_start;
    Vec2 m_locationInView;
};

}  // namespace engine
