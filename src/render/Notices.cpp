/*
 * Keeps a short queue of timed messages. post() adds a message or refreshes one with the same
 * text. shownAt() drops the expired messages and gives each remaining one an opacity.
 * nextChangeAt() tells an idle loop when shownAt() would give something different. The unshown_
 * flag links them: post() sets it and shownAt() clears it.
 */
#include "render/Notices.h"

#include <algorithm>
#include <limits>

void Notices::post(const std::string& text, double now)
{
    std::erase_if(posted_, [&text](const Posted& posted) { return posted.text == text; });
    posted_.push_back({text, now});
    while (posted_.size() > kMaxShown)
        posted_.pop_front();
    unshown_ = true;
}

std::vector<Notices::Shown> Notices::shownAt(double now)
{
    unshown_ = false;
    std::erase_if(posted_, [now](const Posted& posted) { return now - posted.time >= kShownSeconds; });
    std::vector<Shown> shown;
    shown.reserve(posted_.size());
    for (const Posted& posted : posted_) {
        // A time before the posting (a clock read earlier by the caller) counts as just posted.
        const double left = kShownSeconds - std::max(now - posted.time, 0.0);
        // With 0.2 s left the opacity is 0.2 / 0.5 = 0.4; with 0.5 s or more left it stays 1.
        const float opacity = left >= kFadeSeconds ? 1.0f : float(left / kFadeSeconds);
        shown.push_back({posted.text, opacity});
    }
    return shown;
}

double Notices::nextChangeAt() const
{
    if (unshown_)
        return -std::numeric_limits<double>::infinity();
    double next = std::numeric_limits<double>::infinity();
    for (const Posted& posted : posted_)
        next = std::min(next, posted.time + kShownSeconds - kFadeSeconds);
    return next;
}
