#pragma once
// The posed state of one skeleton: local bone values (setup pose plus applied
// animations), world transforms, slot attachments and colours. Pure: no
// nodes, no textures; the SkeletonAnimation node drives and draws it.
// Skeleton space is y up, rotations counter-clockwise, in skeleton units.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/AtlasModel.h"
#include "engine/skeleton/SpineModel.h"

namespace engine::spine {

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    // Local values of the current pose.
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f, shearX = 0.f, shearY = 0.f;
    // World transform (Spine's convention): world = (a·x + b·y + worldX, c·x + d·y + worldY).
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float worldX = 0.f, worldY = 0.f;

    const std::string& getName() const { return data->name; }
    float getWorldX() const { return worldX; }
    float getWorldY() const { return worldY; }
    float getWorldRotationX() const;  // degrees, counter-clockwise
    float getWorldScaleX() const;
    float getWorldScaleY() const;
};

struct Slot {
    const SlotData* data = nullptr;
    std::string attachment;  // "" = nothing shown
    Color4F color;
};

class SkeletonPose {
public:
    explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *m_data; }

    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void setToSetupPose() {
        setBonesToSetupPose();
        setSlotsToSetupPose();
    }

    // Poses the animation at `time` seconds (wrapped into its duration when
    // looping), replacing the values its timelines touch.
    void apply(const AnimationData& animation, float time, bool loop);
    // Parents before children; call after posing.
    void updateWorldTransform();

    std::vector<Bone>& bones() { return m_bones; }
    const std::vector<Bone>& bones() const { return m_bones; }
    const std::vector<Slot>& slots() const { return m_slots; }
    Bone* findBone(std::string_view name);

    // False (skin unchanged) when there is no skin of that name.
    bool setSkin(std::string_view name);
    int skin() const { return m_skin; }
    // The region shown in a slot now: from the current skin, else from "default"; null = none.
    const RegionAttachment* attachmentOf(int slot) const;

    // Corners of a region attachment in skeleton space, in the order
    // bottom-left, bottom-right, top-right, top-left of the picture. `region`
    // (may be null) supplies the whitespace trimmed off by the packer.
    static void regionCorners(const Bone& bone, const RegionAttachment& attachment, const AtlasRegion* region,
                              Vec2 out[4]);

private:
    std::shared_ptr<const SkeletonData> m_data;
    std::vector<Bone> m_bones;
    std::vector<Slot> m_slots;
    int m_skin = -1;
    int m_defaultSkin = -1;
};

}  // namespace engine::spine
