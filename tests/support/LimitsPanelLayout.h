// Where the paint limits panel puts its parts in a 640 x 480 view with the editor's font:
// the end-to-end tests click there, and the editor's own tests check that they still lie on
// the parts named.
#pragma once

namespace e2e {

struct PanelPoint {
    int x;
    int y;
};

constexpr PanelPoint kLeastSlopeField{179, 90};  // the text field of the least slope

}  // namespace e2e
