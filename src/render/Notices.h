// Short messages that appear above the status line and fade away: "Saved sample.lnd (1.1 MB)",
// "Nothing to undo". The caller passes the time in, so the queue needs no clock and a test
// can step it.
#pragma once

#include <deque>
#include <string>
#include <vector>

class Notices {
public:
    static constexpr double kShownSeconds = 3.0;  // from posting to gone
    static constexpr double kFadeSeconds = 0.5;   // the last part of it, while the text fades
    static constexpr std::size_t kMaxShown = 4;   // older messages make room for newer ones

    // Shows `text` from `now` (seconds on any steady clock). The same text posted again while
    // it is still shown is not repeated: it moves to the newest place and starts afresh.
    void post(const std::string& text, double now);

    struct Shown {
        std::string text;
        float opacity = 1.0f;  // 1 until the fade begins, then down to 0
    };
    // The messages still shown at `now`, oldest first, and forgets those that are gone.
    std::vector<Shown> shownAt(double now);

    bool empty() const { return posted_.empty(); }

    // From when what shownAt() gives next differs from what it gave last: at once (minus
    // infinity) after a post that was not shown yet, the start of the next fade otherwise (a
    // time already past while a message fades or waits to be forgotten), plus infinity when
    // no message is left. An idle editor sleeps until then.
    double nextChangeAt() const;

private:
    struct Posted {
        std::string text;
        double time = 0.0;
    };
    std::deque<Posted> posted_;
    bool unshown_ = false;  // a post came after the last shownAt()
};
