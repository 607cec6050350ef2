/*
 * Sets the centre of mass of the object's body once, in Start, from one of two sources picked by
 * vectorCentr. Later changes to the fields have no effect.
 */
#include "game/core/mechanisms/centerOfmass.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Rigidbody2D.h"

namespace game {

void centerOfmass::Start() {
    auto* rb = GetComponent<rt::Rigidbody2D>();
    if (!rb) {
        rt::Log::Warning("centerOfmass on '" + object().Path() + "': no Rigidbody2D to balance");
        return;
    }
    if (vectorCentr) {
        center = &object();
        // The position is relative to the parent: local (1, 2) with offset (0, -0.5) gives (1,
        // 1.5). The z parts are dropped.
        const rt::Vec3 local = transform().localPosition();
        rb->SetCenterOfMass({local.x + offset.x, local.y + offset.y});
    } else {
        // The authored point is used as it is; offset plays no part here.
        rb->SetCenterOfMass(centerOfMass);
    }
}

RT_REGISTER_COMPONENT(centerOfmass, "centerOfmass") {
    t.Field("center", &centerOfmass::center);
    t.Field("offset", &centerOfmass::offset);
    t.Field("vectorCentr", &centerOfmass::vectorCentr);
    t.Field("centerOfMass", &centerOfmass::centerOfMass);
}

} // namespace game
