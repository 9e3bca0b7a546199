// What the keyboard holds between frames: which keys are down, and the modifiers held when
// each was pressed. The window procedure writes it; the main loop and the key table read it.
#pragma once

#include "tools/PointerInput.h"

#include <cstdint>

enum KeyModifier : unsigned {
    kModNone = 0,
    kModCtrl = 1,
    kModShift = 2,
};

// Held while clicking, the pick key (like Alt) picks the height and material under the
// cursor instead of using the tool; for desktops that keep Alt with a click for themselves.
constexpr int kPickKey = 'E';

// 256 one-byte flags, indexed by virtual-key code: true while that key is down; and for
// each key the modifiers held when it was last pressed (KeyModifier bits).
struct KeyState {
    uint8_t down[256] = {};
    uint8_t modifiersAtPress[256] = {};

    bool operator[](int key) const { return key >= 0 && key < 256 && down[key] != 0; }
    void set(int key, bool value)
    {
        if (key >= 0 && key < 256)
            down[key] = value ? 1 : 0;
    }
};

// The modifiers held now, as KeyModifier bits.
inline unsigned heldModifiers(const PointerInput& pointer)
{
    return (pointer.ctrl ? kModCtrl : 0u) | (pointer.shift ? kModShift : 0u);
}
