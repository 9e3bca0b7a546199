// The running editor with its readouts, driven through the main loop by scripted messages:
// the fixture for tests of panels that are opened, clicked and typed into as a user would.
#pragma once

#include "EditorFixture.h"

#include "ScriptedHost.h"
#include "app/MainLoop.h"

#include <gtest/gtest.h>

#include <memory>

class PanelLoopTest : public EditorTest {
protected:
    // Starts the editor on the hills of four by four blocks under a camera panned to
    // (pan, pan) at `distance`, with a main loop whose host draws the editor's frames and
    // a cursor that reads `cursor`.
    void startLoopOn(float pan, float distance)
    {
        host = ScriptedHost(editor.get());
        editor->cursorSource = [this] { return cursor; };
        session = std::make_unique<FileSession>(*editor, host);
        loop = std::make_unique<MainLoop>(*editor, input, *session, host);
        startOn(hills(4));
        editor->camera.panX = pan;
        editor->camera.panZ = pan;
        editor->camera.distance = distance;
        editor->readouts.layer = std::make_unique<Readouts>();
    }

    void TearDown() override { editor->readouts.layer.reset(); }

    // Dispatches every queued message, then draws one frame and runs the key commands.
    void frame()
    {
        while (!host.messages.empty())
            ASSERT_EQ(loop->runPass(), MainLoop::Pass::Continue);
        ASSERT_EQ(loop->runPass(), MainLoop::Pass::Continue);
    }

    // A key pressed for one frame and let go, as the platform hands out a quick tap.
    void tap(int code)
    {
        host.key(code, true);
        frame();
        host.key(code, false);
        frame();
    }

    void button(bool down)
    {
        platform::Message message;
        message.type = down ? platform::Message::Type::ButtonDown : platform::Message::Type::ButtonUp;
        message.button = platform::MouseButton::Left;
        host.messages.push_back(message);
        frame();
    }

    // One frame with the pointer at `point`, then a left click there.
    void clickAt(CursorPoint point)
    {
        cursor = point;
        frame();
        button(true);
        button(false);
    }

    void clickAt(const PixelRect& place) { clickAt(middle(place)); }

    static CursorPoint middle(const PixelRect& rect) { return {rect.left + rect.width / 2, rect.top + rect.height / 2}; }

    ScriptedHost host;
    InputState input;
    std::unique_ptr<FileSession> session;
    std::unique_ptr<MainLoop> loop;
    CursorPoint cursor{kWidth / 2, kHeight / 2};
};
