// Where the ground panel puts its parts in a 640 x 480 view with the editor's font, on a
// landscape of seven materials: the end-to-end tests click there, and the editor's own tests
// check that they still lie on the parts named.
#pragma once

#include "support/LimitsPanelLayout.h"

namespace e2e {

constexpr PanelPoint kGroundMaterialOne{440, 41}; // the name of material 1 (grass in the sample)
constexpr PanelPoint kGroundSetBands{248, 255}; // the button "Set bands"

}  // namespace e2e
