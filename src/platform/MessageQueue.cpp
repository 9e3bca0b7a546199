/*
 * Holds translated messages and holds back a release whose press went out since the last frame:
 * pop() marks each key or button press it hands out, pressedSinceFrame() checks the front release
 * against those marks, and frameDone() clears them.
 */
#include "platform/MessageQueue.h"

namespace platform {

void MessageQueue::push(const Message& message) { messages_.push_back(message); }

bool MessageQueue::pressedSinceFrame(const Message& release) const
{
    if (release.type == Message::Type::KeyUp)
        return release.key >= 0 && release.key < 256 && keyPressed_[release.key];
    if (release.type == Message::Type::ButtonUp)
        return buttonPressed_[static_cast<int>(release.button)];
    return false;
}

bool MessageQueue::pop(Message& message)
{
    if (messages_.empty())
        return false;
    const Message& front = messages_.front();
    // A held front blocks everything behind it, so order is kept: a KeyDown and KeyUp of one key
    // in a single poll give the press now and the release only after frameDone().
    if (!minimised_ && pressedSinceFrame(front))
        return false;
    message = front;
    messages_.pop_front();
    switch (message.type) {
    case Message::Type::KeyDown:
        if (message.key >= 0 && message.key < 256)
            keyPressed_[message.key] = true;
        break;
    case Message::Type::ButtonDown:
        buttonPressed_[static_cast<int>(message.button)] = true;
        break;
    case Message::Type::Activate:
        minimised_ = message.minimised;
        break;
    default:
        break;
    }
    return true;
}

void MessageQueue::frameDone()
{
    for (bool& pressed : keyPressed_)
        pressed = false;
    for (bool& pressed : buttonPressed_)
        pressed = false;
}

}  // namespace platform
