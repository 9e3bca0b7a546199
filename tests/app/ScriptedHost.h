// A LoopHost that plays a script: queued messages, counted frames, and prepared answers
// for the question and the file dialogs, recording what the loop asked.
#pragma once

#include "app/EditorState.h"
#include "app/FileSession.h"
#include "app/FrameDriver.h"
#include "app/LoopHost.h"
#include "app/MainLoop.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// The test host: the question and dialog overrides first record what was asked in a public vector,
// then pop the front of the matching queue the test filled, or give the fixed fallback once that
// queue is empty, so a test scripts answers before running the loop and checks the records after.
class ScriptedHost : public LoopHost {
public:
    // With no editor state, stepFrame and drawFrame do no work and drawFrame only counts; given
    // one, they run the real frame functions on it so the test gets drawn frames.
    explicit ScriptedHost(EditorState* drawOn = nullptr) : drawOn_(drawOn) {}

    std::deque<platform::Message> messages;
    std::deque<bool> yesNoAnswers;                      // empty: answer No
    std::deque<platform::SaveChangesAnswer> saveAnswers;  // empty: answer Don't Save
    // The fallback is buttons.size() - 1, so a question with no buttons gets -1.
    std::deque<int> choiceAnswers;                      // empty: the last button
    // All three dialogs draw from this one queue, in the order the loop opens them.
    std::deque<std::optional<std::string>> dialogAnswers;  // nullopt or empty queue: cancel

    bool boxesShown = true;  // false: showBox finds no way to show its box

    // Counts drawFrame calls only; stepFrame leaves it alone.
    int frames = 0;
    int waits = 0;
    int rests = 0;  // passes that found nothing to draw and waited for input
    int lastRest = -1;  // how long the last of them would have waited, in milliseconds
    std::vector<std::string> questions;  // every kind, as "caption|text" (choices add "|button/button")
    std::vector<std::string> shownMessages;
    std::vector<std::string> dialogTitles;
    std::vector<std::string> dialogInitialNames;

    void key(int code, bool down = true)
    {
        platform::Message m;
        m.type = down ? platform::Message::Type::KeyDown : platform::Message::Type::KeyUp;
        m.key = code;
        messages.push_back(m);
    }

    // Returning false on an empty queue ends the loop's message pass; messages come out in the
    // order key() or the test queued them.
    bool nextMessage(platform::Message& message) override
    {
        if (messages.empty())
            return false;
        message = messages.front();
        messages.pop_front();
        return true;
    }
    void waitWhileInactive() override { ++waits; }
    void waitForInput(int milliseconds) override
    {
        ++rests;
        lastRest = milliseconds;
    }
    void stepFrame() override
    {
        // The leading :: reaches the free function; unqualified, the name would find this member
        // and call itself.
        if (drawOn_)
            ::stepFrame(*drawOn_);
    }
    void drawFrame() override
    {
        ++frames;
        if (drawOn_)
            ::drawFrame(*drawOn_);
    }
    void frameDone() override {}
    bool askYesNo(const std::string& caption, const std::string& text) override
    {
        // Recorded before the queue is checked, so questions answered by the fallback are listed
        // too.
        questions.push_back(caption + "|" + text);
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    platform::SaveChangesAnswer askSaveChanges(const std::string& caption, const std::string& text) override
    {
        questions.push_back(caption + "|" + text);
        if (saveAnswers.empty())
            return platform::SaveChangesAnswer::DontSave;
        const platform::SaveChangesAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    int askChoice(const std::string& caption, const std::string& text,
                  const std::vector<std::string>& buttons) override
    {
        // Caption "Quit", text "Save first?" and buttons {"Yes", "No"} give "Quit|Save
        // first?|Yes/No".
        std::string asked = caption + "|" + text + "|";
        for (std::size_t i = 0; i < buttons.size(); ++i)
            asked += (i == 0 ? "" : "/") + buttons[i];
        questions.push_back(asked);
        if (choiceAnswers.empty())
            return static_cast<int>(buttons.size()) - 1;
        const int answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }
    void showMessage(const std::string& caption, const std::string& text) override
    {
        shownMessages.push_back(caption + "|" + text);
    }
    bool showBox(const std::string& caption, const std::string& text) override
    {
        // A refused box is not recorded, so shownMessages holds only what was shown.
        if (!boxesShown)
            return false;
        shownMessages.push_back(caption + "|" + text);
        return true;
    }
    // The three dialogs are told apart only by the title they pass.
    bool openDialog(const std::string& title, const std::string& initial, std::string& chosen) override
    {
        return answer(title, initial, chosen);
    }
    bool saveDialog(const std::string& title, const std::string& initial, std::string& chosen) override
    {
        return answer(title, initial, chosen);
    }
    bool openRulesDialog(const std::string& title, const std::string& initial, std::string& chosen) override
    {
        return answer(title, initial, chosen);
    }

private:
    // Title and initial name are kept even when the dialog is cancelled; on cancel chosen is left
    // as it was.
    bool answer(const std::string& title, const std::string& initial, std::string& chosen)
    {
        dialogTitles.push_back(title);
        dialogInitialNames.push_back(initial);
        if (dialogAnswers.empty())
            return false;
        const std::optional<std::string> next = dialogAnswers.front();
        dialogAnswers.pop_front();
        if (!next)
            return false;
        chosen = *next;
        return true;
    }

    // The host does not delete it; the caller keeps it alive while frames run.
    EditorState* drawOn_;
};
