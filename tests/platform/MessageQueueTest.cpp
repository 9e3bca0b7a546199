// A quick tap (press and release between two frames) must still be seen by one frame.
#include "platform/MessageQueue.h"
#include "support/Messages.h"

#include <gtest/gtest.h>

using platform::Message;
using platform::MessageQueue;
using platform::MouseButton;

namespace {

using testing_messages::button;
using testing_messages::key;

// An Activate message. With minimised true it turns off the holding of releases, as the last test
// shows.
Message activate(bool minimised)
{
    Message m;
    m.type = Message::Type::Activate;
    m.minimised = minimised;
    return m;
}

}  // namespace

TEST(MessageQueue, QuickKeyTapReleasesOnlyAfterAFrame)
{
    MessageQueue queue;
    queue.push(key(Message::Type::KeyDown, 'B'));
    queue.push(key(Message::Type::KeyUp, 'B'));
    // C stays behind the held release and cannot overtake it, so the order of input is kept.
    queue.push(key(Message::Type::KeyDown, 'C'));  // behind the held release: keeps its place

    Message m;
    ASSERT_TRUE(queue.pop(m));
    EXPECT_EQ(m.type, Message::Type::KeyDown);
    EXPECT_EQ(m.key, 'B');
    // pop reports nothing while the release is held, even though C is queued after it.
    EXPECT_FALSE(queue.pop(m)) << "the release must wait until a frame has seen the press";
    EXPECT_FALSE(queue.pop(m));

    // frameDone marks that a frame has seen the press. The held release and everything behind it
    // then come out in order.
    queue.frameDone();
    ASSERT_TRUE(queue.pop(m));
    EXPECT_EQ(m.type, Message::Type::KeyUp);
    EXPECT_EQ(m.key, 'B');
    ASSERT_TRUE(queue.pop(m));
    EXPECT_EQ(m.key, 'C');
    EXPECT_FALSE(queue.pop(m));
}

TEST(MessageQueue, QuickClickReleasesOnlyAfterAFrame)
{
    MessageQueue queue;
    queue.push(button(Message::Type::ButtonDown, MouseButton::Left));
    queue.push(button(Message::Type::ButtonUp, MouseButton::Left));
    Message m;
    ASSERT_TRUE(queue.pop(m));
    EXPECT_FALSE(queue.pop(m));
    queue.frameDone();
    ASSERT_TRUE(queue.pop(m));
    EXPECT_EQ(m.type, Message::Type::ButtonUp);
}

// B was seen by a frame, so its release passes without waiting. A ButtonUp with no recorded press
// passes at once too.
TEST(MessageQueue, ReleaseOfAnEarlierPressOrOtherKeyPassesAtOnce)
{
    MessageQueue queue;
    queue.push(key(Message::Type::KeyDown, 'B'));
    Message m;
    ASSERT_TRUE(queue.pop(m));
    queue.frameDone();  // a frame saw B down

    queue.push(key(Message::Type::KeyDown, 'C'));
    queue.push(key(Message::Type::KeyUp, 'B'));
    queue.push(button(Message::Type::ButtonUp, MouseButton::Right));
    // This first pop gives C's press, and B's release follows directly behind it.
    ASSERT_TRUE(queue.pop(m));
    ASSERT_TRUE(queue.pop(m));
    EXPECT_EQ(m.type, Message::Type::KeyUp);
    EXPECT_EQ(m.key, 'B');
    ASSERT_TRUE(queue.pop(m));
    EXPECT_EQ(m.type, Message::Type::ButtonUp);
}

TEST(MessageQueue, NothingIsHeldWhileMinimised)
{
    // A minimised window draws no frame, so holding a release would block the queue (and
    // the close message behind it) for good.
    MessageQueue queue;
    queue.push(activate(true));
    queue.push(key(Message::Type::KeyDown, 'B'));
    queue.push(key(Message::Type::KeyUp, 'B'));
    Message close;
    close.type = Message::Type::Close;
    queue.push(close);
    Message m;
    // All four messages come out without a frameDone, because the first one reported the window
    // minimised.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(queue.pop(m)) << "message " << i;
    EXPECT_EQ(m.type, Message::Type::Close);

    queue.push(activate(false));
    queue.push(key(Message::Type::KeyDown, 'B'));
    queue.push(key(Message::Type::KeyUp, 'B'));
    ASSERT_TRUE(queue.pop(m));
    ASSERT_TRUE(queue.pop(m));
    // After the restoring Activate and B's press, the release is held again until a frame.
    EXPECT_FALSE(queue.pop(m)) << "restored: taps are held again";
}
