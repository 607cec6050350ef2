/*
 * Registers the label component with its id as a content field and an inspected value.
 */
#include "game/ui/Id.h"

#include "runtime/content/Registry.h"

namespace game {

RT_REGISTER_COMPONENT(Id, "Id") {
    t.Field("id", &Id::id);
    t.Inspect([](const Id& c, rt::Json& out) { out["id"] = c.id; });
}

} // namespace game
