// The window's GL side: viewport size, projection and the fixed GL state set once at start.
// The window itself belongs to the platform layer.
#pragma once

class GlWindow {
public:
    virtual ~GlWindow();

    static constexpr float kVerticalFov = 45.0f;  // degrees, of the perspective projection
    // The far plane's usual distance; the near plane lies this many times nearer.
    static constexpr float kFarPlane = 10000.0f;

    bool glReady = false;     // set at the end of GL set-up
    float pointSize = 5.0f;   // GL point size last chosen by the frame driver
    int viewportWidth = 0;
    int viewportHeight = 0;
    float farPlane = kFarPlane;  // of the perspective projection as last loaded

    // Viewport and a 45-degree perspective projection (near 1, far 10000) for the client size;
    // a height of 0 counts as 1. Leaves the model-view matrix current and set to identity.
    void resize(int width, int height);

    // Loads the perspective projection for the viewport with its far plane at `farPlane` and
    // its near plane kFarPlane times nearer; the model-view matrix stays current and as it was.
    void loadPerspective();

    // Moves the far plane out to just beyond `farthest` (eye units) where that lies beyond
    // kFarPlane, and back to kFarPlane otherwise, reloading the projection when it changes:
    // a whole large landscape stays in view however far the camera draws back.
    void reachFarthest(float farthest);

    // The fixed GL state: shading, clear colour, depth, light 0, material, culling.
    void setupGlState();

    // Sets the footprint's point size for the camera's distance (nearer, larger points).
    void followZoom(float cameraDistance);
};
