#include "app/MainLoop.h"

#include "app/BudgetRetry.h"
#include "app/EditorState.h"
#include "app/FileSession.h"
#include "app/FrameDriver.h"
#include "app/FramePacing.h"
#include "app/GroundEdits.h"
#include "app/LoopHost.h"
#include "app/ProgramName.h"
#include "app/RecordBudget.h"
#include "app/SquaresTool.h"
#include "app/SelectionTool.h"
#include "app/Strokes.h"

#include <algorithm>
#include <chrono>

using platform::Message;

LoopHost::~LoopHost() = default;

void stepMenuBack(EditorState& state) { stepMenuBackFrom(state.menu); }

void stepBack(EditorState& state)
{
    if (state.tools.tool == Tool::Road && !state.roadDraft.points.empty() && !state.menu.open())
        state.roadDraft = RoadDraft{};
    else if (!state.menu.open() && dropPasteOrSelection(state))
        return;
    else if (state.readouts.helpOpen)
        state.readouts.helpOpen = false;
    else if (state.readouts.limitsOpen)
        state.readouts.limitsOpen = false;
    else if (state.readouts.groundOpen)
        state.readouts.groundOpen = false;
    else
        stepMenuBack(state);
}

MainLoop::Pass MainLoop::runPass()
{
    Message message;
    if (host_.nextMessage(message)) {
        windowProcedure(state_, input_, message);
        changed();
        return Pass::Continue;
    }
    if (input_.terminatePosted) {
        session_.keepChangesForNextStart();
        return Pass::Quit;
    }
    if (input_.quitPosted) {
        if (session_.mayCloseLandscape())
            return Pass::Quit;
        input_.quitPosted = false;  // the user kept the editor open
        changed();
        return Pass::Continue;
    }
    if (!input_.windowActive) {
        host_.waitWhileInactive();
        // Changes made just before the window was minimised still get their copy.
        session_.keepRecoveryCopy();
        return Pass::Continue;
    }
    if (consume(platform::kKeyEscape)) {
        stepBack(state_);
        return Pass::Continue;
    }
    if (framesOwed_ == 0 && !frameWanted(state_, input_.keyDown, drawnStatus_)) {
        rest();
        return Pass::Continue;
    }
    framesOwed_ = framesOwed_ > 0 ? framesOwed_ - 1 : 0;
    const auto frameStart = std::chrono::steady_clock::now();
    host_.stepFrame();
    host_.drawFrame();
    const double frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
    drawnStatus_ = statusInput(state_);
    const bool quit = runCommands();
    // Textures a ground change left stale follow while frames come, those in view first.
    remakeSomeStaleTextures(state_, 0);
    if (!quit) {
        session_.keepRecoveryCopy();
        // Deferred textures go on between frames too, in a piece small beside a frame.
        if (makeDeferredTextures(state_, deferredSecondsAfterFrame(frameSeconds)).madeInView)
            framesOwed_ = std::max(framesOwed_, 1);
    }
    // The title follows loads, saves and edits; it is handed to the desktop only when it changes.
    updateWindowTitle(state_.readouts, kProgramName, state_.fileName, state_.history.modified());
    host_.frameDone();
    return quit ? Pass::Quit : Pass::Continue;
}

int MainLoop::run()
{
    while (runPass() == Pass::Continue) {
    }
    return 0;
}

void MainLoop::rest()
{
    // The textures and terrain lists start-up and loads leave for later, then block textures a
    // ground change left stale, are made instead of resting, a few at a time, so that input is
    // seen between them; deferred textures first, since a block without its texture shows only
    // a placeholder.
    const DeferredWork textures = makeDeferredTextures(state_, kDeferredSecondsPerRest);
    if (textures.madeInView)
        framesOwed_ = std::max(framesOwed_, 1);
    bool worked = textures.worked;
    if (!worked && remakeSomeStaleTextures(state_, 0)) {
        worked = true;
        changed();
    }
    if (!worked && !state_.renderCache.buildDeferredTerrainLists(state_.landscape.geometry, kDeferredListsPerRest))
        host_.waitForInput(restMilliseconds(state_));
    // The frame after a rest animates by a frame's step, not by the time spent resting.
    state_.frameStart = {};
    session_.keepRecoveryCopy();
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
    // The menu closes once the dialog gave a file, whether or not it could be opened.
    if (session_.openAnother())
        state_.menu.level = MenuLevel::Closed;
    state_.menu.loadRequested = false;
    state_.pointer.leftButton = false;
}

void MainLoop::runSaveAsRequest()
{
    state_.menu.saveAsRequested = false;
    if (session_.saveWithDialog(std::string(kProgramName) + " - Save as"))
        state_.menu.level = MenuLevel::Closed;
    state_.pointer.leftButton = false;
}

void MainLoop::runGroundPanelRequest()
{
    // The menu gives way to the panel, which then takes the clicks.
    state_.menu.groundPanelRequested = false;
    state_.menu.level = MenuLevel::Closed;
    state_.pointer.leftButton = false;
    if (!state_.readouts.groundOpen)
        toggleGroundPanel(state_);
    changed();
}

void MainLoop::saveAs() { session_.saveWithDialog(std::string(kProgramName) + " - Save As"); }

void MainLoop::save() { session_.saveToOpenFile(); }

void MainLoop::compact() { compactOnRequest(state_, host_); }

bool MainLoop::runCommands()
{
    EditorState& s = state_;
    bool quit = false;

    // A question, a dialog or a message box comes, and what it leads to shows in the frames
    // after it.
    if (s.menu.quitRequested || s.menu.loadRequested || s.menu.saveAsRequested || !s.pendingNotice.empty())
        changed();
    if (s.menu.quitRequested) {
        // Unsaved changes are asked about instead of the plain question.
        const bool confirmed = endStrokeAndCheckUnsaved(s)
                                   ? session_.mayCloseLandscape()
                                   : host_.askYesNo("Quit?", "Are you sure you want to quit?");
        if (confirmed)
            quit = true;
        else
            s.menu.quitRequested = false;
    }
    if (s.menu.loadRequested)
        runLoadRequest();
    if (s.menu.saveAsRequested)
        runSaveAsRequest();
    if (s.menu.groundPanelRequested)
        runGroundPanelRequest();
    if (const auto request = s.readouts.limits.request; request != LimitsPanelFields::Request::None) {
        s.readouts.limits.request = LimitsPanelFields::Request::None;
        if (request == LimitsPanelFields::Request::SaveSelection)
            saveSelectionAsStamp(s, host_);
        else
            usePictureAsStamp(s, host_);
        changed();
    }
    if (s.readouts.ground.request != GroundRequest::None) {
        runGroundRequest(s, host_);
        changed();
    }
    // A stroke refused a record asks what to do while its button is still held.
    askAboutRecordBudget(s, host_);
    askAboutSquares(s, host_);
    // A message a frame left says its piece once the button is up.
    if (!s.pendingNotice.empty()) {
        const std::string notice = std::move(s.pendingNotice);
        s.pendingNotice.clear();
        host_.showMessage(kProgramName, notice);
    }

    if (runKeyCommands(s, input_.keyDown, *this) > 0)
        changed();
    // A pass over the landscape that a key made and that was refused records asks at once.
    askAboutRecordBudget(s, host_);
    return quit;
}
