#pragma once
// A one-field label: a line piece's kind, a level's shuffle slot, a vehicle button's id, a price.
#include "runtime/core/Component.h"

#include <string>

namespace game {

class Id : public rt::Component {
public:
    std::string id;
};

} // namespace game
