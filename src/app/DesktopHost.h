// The editor's one desktop: LoopHost's requests passed on to the platform layer, the frame drawn
// by the frame driver.
#pragma once

#include "app/LoopHost.h"

// A declaration is enough here, since the host keeps only a reference to the state.
struct EditorState;

// Each override is defined in DesktopHost.cpp, most as a single call into the platform layer.
class DesktopHost : public LoopHost {
public:
    // The host keeps a reference, so the editor state must outlive it.
    explicit DesktopHost(EditorState& editor) : editor_(editor) {}
    bool createWindow(const std::string& title, const platform::WindowPlacement& wanted, std::string& error) override;
    void destroyWindow() override;
    bool windowPlacement(platform::WindowPlacement& placement) override;
    void setWindowIcon(const unsigned char* rgba, int side) override;
    void setWindowTitle(const std::string& title) override;
    platform::CursorPosition cursorPosition() override;
    void swapBuffers() override;
    bool nextMessage(platform::Message& message) override;
    void waitWhileInactive() override;
    void waitForInput(int milliseconds) override;
    void stepFrame() override;
    void drawFrame() override;
    void frameDone() override;
    bool askYesNo(const std::string& caption, const std::string& text) override;
    platform::SaveChangesAnswer askSaveChanges(const std::string& caption, const std::string& text) override;
    int askChoice(const std::string& caption, const std::string& text,
                  const std::vector<std::string>& buttons) override;
    void showMessage(const std::string& caption, const std::string& text) override;
    bool showBox(const std::string& caption, const std::string& text) override;
    bool canAsk() const override;
    bool openDialog(const std::string& title, const std::string& initial, std::string& chosen) override;
    bool saveDialog(const std::string& title, const std::string& initial, std::string& chosen) override;
    bool openRulesDialog(const std::string& title, const std::string& initial, std::string& chosen) override;
    bool openPictureDialog(const std::string& title, const std::string& initial, std::string& chosen) override;

private:
    // What stepFrame and drawFrame are given each frame.
    EditorState& editor_;
};
