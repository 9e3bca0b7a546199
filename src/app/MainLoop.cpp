#include "app/MainLoop.h"

#include "app/EditorState.h"
#include "landscape/LookupTables.h"
#include "landscape/Normals.h"
#include "render/MenuPanel.h"
#include "render/Textures.h"

#include <algorithm>

using platform::Message;

const char* const kProgramName = "Tellurix 1.0b SE";

LoopHost::~LoopHost() = default;

void stepMenuBack(EditorState& state)
{
    if (!state.menuOpen) {
        state.menuOpen = true;
    } else if (!state.chooserMenuOpen) {
        state.menuOpen = false;
    } else if (!state.chooserOpen) {
        state.chooserMenuOpen = false;
    } else {
        state.brushChooserOpen = false;
        state.textureChooserOpen = false;
        state.chooserOpen = false;
    }
}

MainLoop::Pass MainLoop::runPass()
{
    Message message;
    if (host_.nextMessage(message)) {
        windowProcedure(state_, input_, message);
        return Pass::Continue;
    }
    if (input_.quitPosted) {
        if (mayCloseLandscape())
            return Pass::Quit;
        input_.quitPosted = false;  // the user kept the editor open
        return Pass::Continue;
    }
    if (!input_.windowActive) {
        host_.waitWhileInactive();
        return Pass::Continue;
    }
    if (consume(platform::kKeyEscape)) {
        stepMenuBack(state_);
        return Pass::Continue;
    }
    host_.drawFrame();
    const bool quit = runCommands();
    host_.frameDone();
    return quit ? Pass::Quit : Pass::Continue;
}

int MainLoop::run()
{
    while (runPass() == Pass::Continue) {
    }
    return 0;
}

bool MainLoop::consume(int key)
{
    if (!input_.keyDown[key])
        return false;
    input_.keyDown.set(key, false);
    return true;
}

void MainLoop::runLoadRequest()
{
    if (!mayCloseLandscape()) {
        state_.loadRequested = false;
        state_.leftButtonDown = false;
        return;
    }
    files_.dialogTitle = std::string(kProgramName) + " - Load";
    std::string chosen;
    const bool picked = host_.openDialog(files_.dialogTitle, files_.fileName, chosen);
    state_.loadRequested = false;
    state_.leftButtonDown = false;
    if (!picked)
        return;
    state_.menuOpen = false;
    std::string error;
    if (!state_.loadAnother(chosen, error)) {
        host_.showMessage("Error", error);
        return;
    }
    files_.fileName = chosen;
    files_.saveFileName.clear();
}

bool MainLoop::saveWithDialog(const std::string& title)
{
    files_.dialogTitle = title;
    const std::string initial = files_.saveFileName.empty() ? files_.fileName : files_.saveFileName;
    std::string chosen;
    if (!host_.saveDialog(files_.dialogTitle, initial, chosen))
        return false;
    files_.saveFileName = chosen;
    std::string error;
    if (!state_.saveLandscape(files_.saveFileName, error))
        host_.showMessage("Error", error);
    return true;
}

bool MainLoop::mayCloseLandscape()
{
    if (!state_.landscapeModified)
        return true;
    // Named as the save dialog will offer it: the last file saved, else the one loaded.
    const std::string& current = files_.saveFileName.empty() ? files_.fileName : files_.saveFileName;
    const std::string name = current.substr(current.find_last_of('/') + 1);
    switch (host_.askSaveChanges(kProgramName, "Save changes to \"" + name + "\" before closing?")) {
    case platform::SaveChangesAnswer::DontSave:
        return true;
    case platform::SaveChangesAnswer::Save:
        // A cancelled dialog or a failed save (already reported) keeps the landscape open.
        return saveWithDialog(std::string(kProgramName) + " - Save as") && !state_.landscapeModified;
    case platform::SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void MainLoop::runSaveAsRequest()
{
    state_.saveAsRequested = false;
    if (saveWithDialog(std::string(kProgramName) + " - Save as"))
        state_.menuOpen = false;
    state_.leftButtonDown = false;
}

bool MainLoop::runCommands()
{
    EditorState& s = state_;
    bool quit = false;

    if (s.quitRequested) {
        // Unsaved changes are asked about instead of the plain question.
        const bool confirmed = s.landscapeModified ? mayCloseLandscape()
                                                   : host_.askYesNo("Quit?", "Are you sure you want to quit?");
        if (confirmed)
            quit = true;
        else
            s.quitRequested = false;
    }
    if (s.loadRequested)
        runLoadRequest();
    if (s.saveAsRequested)
        runSaveAsRequest();

    if (input_.keyDown[platform::kKeyUp])
        s.brushRadius = std::min(s.brushRadius + 1.0f, 250.0f);
    if (input_.keyDown[platform::kKeyDown])
        s.brushRadius = std::max(s.brushRadius - 1.0f, 17.0f);
    if (input_.keyDown[platform::kKeyLeft]) {
        if (s.chooserOpen)
            s.chooserStep = -1;
        else
            s.brushStrength -= 0.05f;
    }
    if (input_.keyDown[platform::kKeyRight]) {
        if (s.chooserOpen)
            s.chooserStep = 1;
        else
            s.brushStrength += 0.05f;
    }

    if (consume(platform::kKeyReturn) && s.chooserOpen) {
        // An index that names no item (an empty brush table, a landscape without
        // materials) selects nothing; the menu closes all the same.
        const bool valid = chooserSelectionValid(s);
        if (s.brushChooserOpen) {
            if (valid)
                selectBrushProfile(s.table.get(), s.brushCount, s.chooserIndex, s.tables);
            s.brushChooserOpen = false;
        } else if (s.textureChooserOpen) {
            if (valid) {
                s.currentTexture = static_cast<uint8_t>(s.chooserIndex & 0xFF);
                s.markHighlightListsStale();
            }
            s.textureChooserOpen = false;
        }
        s.chooserOpen = false;
        s.chooserMenuOpen = false;
        s.menuOpen = false;
    }
    if (consume('M')) {
        computeNormals(s.geometry);
        s.buildTerrainLists();
    }
    if (consume('S')) {
        s.smoothShading = !s.smoothShading;
        s.buildTerrainLists();
    }
    if (consume('W'))
        s.brushOverlay = !s.brushOverlay;
    if (consume('T')) {
        buildBlockTextures(s, s.geometry, s.tables, s.blockTextures, [&s] { s.swapBuffers(); });
        s.buildTerrainLists();
    }
    if (consume('Q'))
        s.liveTextureUpdate = !s.liveTextureUpdate;
    if (consume('I'))
        s.brushStrength = -s.brushStrength;
    if (consume('B'))
        s.boxOverlay = !s.boxOverlay;
    if (consume('V'))
        saveWithDialog(std::string(kProgramName) + " - Save As");
    if (consume(platform::kKeyF1) && !s.textureChooserOpen) {
        const bool open = !s.brushChooserOpen;
        s.brushChooserOpen = s.chooserOpen = s.chooserMenuOpen = s.menuOpen = open;
    }
    if (consume(platform::kKeyF2) && !s.brushChooserOpen) {
        const bool open = !s.textureChooserOpen;
        s.textureChooserOpen = s.chooserOpen = s.chooserMenuOpen = s.menuOpen = open;
    }
    if (consume('C'))
        s.paintMode = !s.paintMode;
    return quit;
}
