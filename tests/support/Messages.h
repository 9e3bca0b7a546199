// Desktop messages for tests that feed the window procedure or the message queue by hand.
#pragma once

#include "platform/Platform.h"

namespace testing_messages {

inline platform::Message key(platform::Message::Type type, int code)
{
    platform::Message m;
    m.type = type;
    m.key = code;
    return m;
}

inline platform::Message button(platform::Message::Type type, platform::MouseButton which)
{
    platform::Message m;
    m.type = type;
    m.button = which;
    return m;
}

}  // namespace testing_messages
