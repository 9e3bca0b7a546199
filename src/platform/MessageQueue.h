// The queue between the desktop's events and the program: translated messages wait here,
// and a release that follows its press too quickly waits for one frame.
#pragma once

#include "platform/Message.h"

#include <deque>

namespace platform {

class MessageQueue {
public:
    void push(const Message& message);

    // The next message, unless the front one is a key or button release whose press was
    // handed out after the last frameDone(): then nothing (the release and all behind it
    // wait) until frameDone(). Releases are not held while the window is minimised, since
    // no frame runs then.
    bool pop(Message& message);

    void frameDone();

    bool empty() const { return messages_.empty(); }

private:
    bool pressedSinceFrame(const Message& release) const;

    std::deque<Message> messages_;
    bool keyPressed_[256] = {};
    bool buttonPressed_[3] = {};
    bool minimised_ = false;
};

}  // namespace platform
