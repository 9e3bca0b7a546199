// The window procedure turns messages into flags and follows the window's size.
#include "EditorFixture.h"
#include "app/KeyTable.h"
#include "app/WindowProc.h"
#include "support/Messages.h"

#include <GL/gl.h>

#include <cmath>

using platform::Message;
using platform::MouseButton;

namespace {

using WindowProcedureGl = EditorTest;

using testing_messages::button;
using testing_messages::key;

}  // namespace

// Each message goes through windowProcedure with one shared InputState, so the flags build up: B
// stays held while Ctrl and Shift go down and up. heldModifiers reflects only the two modifier
// flags, so it ends at kModNone even though B is still down.
TEST_F(WindowProcedureGl, KeysSetAndClearTheirFlagsAndCtrlAndShiftAlsoSetTheModifiers)
{
    InputState input;
    windowProcedure(*editor, input, key(Message::Type::KeyDown, 'B'));
    EXPECT_TRUE(input.keyDown['B']);
    EXPECT_FALSE(editor->pointer.ctrl);
    EXPECT_FALSE(editor->pointer.shift);
    windowProcedure(*editor, input, key(Message::Type::KeyDown, platform::kKeyControl));
    EXPECT_TRUE(editor->pointer.ctrl);
    EXPECT_FALSE(editor->pointer.shift);
    EXPECT_TRUE(input.keyDown[platform::kKeyControl]);
    windowProcedure(*editor, input, key(Message::Type::KeyDown, platform::kKeyShift));
    EXPECT_TRUE(editor->pointer.shift);
    EXPECT_EQ(heldModifiers(editor->pointer), kModCtrl | kModShift);
    windowProcedure(*editor, input, key(Message::Type::KeyUp, platform::kKeyControl));
    EXPECT_FALSE(editor->pointer.ctrl);
    EXPECT_FALSE(input.keyDown[platform::kKeyControl]);
    windowProcedure(*editor, input, key(Message::Type::KeyUp, platform::kKeyShift));
    EXPECT_FALSE(editor->pointer.shift);
    EXPECT_EQ(heldModifiers(editor->pointer), kModNone);
    EXPECT_TRUE(input.keyDown['B']);
    windowProcedure(*editor, input, key(Message::Type::KeyUp, 'B'));
    EXPECT_FALSE(input.keyDown['B']);

    // Codes outside the table are ignored rather than written past it.
    windowProcedure(*editor, input, key(Message::Type::KeyDown, 256));
    windowProcedure(*editor, input, key(Message::Type::KeyDown, -1));
    // After the stray codes 256 and -1, all 256 slots must read false. That holds only if neither
    // code landed in the table and the earlier releases cleared B, Ctrl and Shift.
    for (int code = 0; code < 256; ++code)
        EXPECT_FALSE(input.keyDown[code]) << code;
}

// The table of pointers to PointerInput members lets one loop press and release each button and
// check the matching flag on editor->pointer.
TEST_F(WindowProcedureGl, ButtonsActivationAndClose)
{
    const struct {
        MouseButton which;
        bool PointerInput::*flag;
    } buttons[] = {{MouseButton::Left, &PointerInput::leftButton},
                   {MouseButton::Right, &PointerInput::rightButton},
                   {MouseButton::Middle, &PointerInput::middleButton}};
    InputState input;
    for (const auto& b : buttons) {
        windowProcedure(*editor, input, button(Message::Type::ButtonDown, b.which));
        EXPECT_TRUE(editor->pointer.*b.flag);
        for (const auto& other : buttons) {
            // Comparing member pointers skips the button just pressed. Every other flag must still
            // be false, because each earlier button was released before the next pass.
            if (other.flag != b.flag) {
                EXPECT_FALSE(editor->pointer.*other.flag);
            }
        }
        windowProcedure(*editor, input, button(Message::Type::ButtonUp, b.which));
        EXPECT_FALSE(editor->pointer.*b.flag);
    }

    // An Activate message with minimised set clears windowActive. The same message with minimised
    // cleared sets it again.
    Message minimise;
    minimise.type = Message::Type::Activate;
    minimise.minimised = true;
    windowProcedure(*editor, input, minimise);
    EXPECT_FALSE(input.windowActive);
    Message restore = minimise;
    restore.minimised = false;
    windowProcedure(*editor, input, restore);
    EXPECT_TRUE(input.windowActive);

    // A fresh InputState has quitPosted clear, and the Close message sets it.
    EXPECT_FALSE(input.quitPosted);
    Message close;
    close.type = Message::Type::Close;
    windowProcedure(*editor, input, close);
    EXPECT_TRUE(input.quitPosted);
}

// Each case sends a Size message and reads the state back from GL. In the second case a height of
// 0 becomes a viewport height of 1, so the aspect is 300 / 1 = 300.
TEST_F(WindowProcedureGl, SizeSetsViewportAndProjectionAndHeightZeroCountsAsOne)
{
    const struct {
        int width;
        int height;
        int viewportHeight;
        float aspect;
    } cases[] = {{640, 480, 480, 640.0f / 480.0f}, {300, 0, 1, 300.0f}, {200, 400, 400, 0.5f}};
    InputState input;
    for (const auto& c : cases) {
        Message size;
        size.type = Message::Type::Size;
        size.width = c.width;
        size.height = c.height;
        windowProcedure(*editor, input, size);
        EXPECT_EQ(editor->renderCache.window.viewportWidth, c.width);
        EXPECT_EQ(editor->renderCache.window.viewportHeight, c.viewportHeight);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.viewportHeight);
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        // gluPerspective: P[5] = cot(fov / 2) and P[0] = P[5] / aspect.
        EXPECT_NEAR(projection[5], 1.0f / std::tan(22.5f * 3.14159265f / 180.0f), 1e-4f);
        EXPECT_NEAR(projection[5] / projection[0], c.aspect, c.aspect * 1e-4f);
        // Near 1 and far 10000.
        const float nearPlane = projection[14] / (projection[10] - 1.0f);
        // With P[10] = (f+n)/(n-f) and P[14] = 2fn/(n-f), P[14]/(P[10]-1) gives n and
        // P[14]/(P[10]+1) gives f. The far tolerance is wide because the ratio of 10000 to 1 costs
        // float precision.
        const float farPlane = projection[14] / (projection[10] + 1.0f);
        EXPECT_NEAR(nearPlane, 1.0f, 1e-3f);
        EXPECT_NEAR(farPlane, 10000.0f, 10.0f);
        // The size handler has to leave GL in modelview mode after loading the projection.
        // Otherwise later view transforms would land on the projection matrix.
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}
