// The in-view menu's state machine: which level is open, the carousel's turns and spin, the
// chooser's swing and what taking an entry does. No GL: the panel that draws it is MenuPanel.
#include "render/MenuState.h"

#include <algorithm>
#include <cmath>

namespace {

// A chooser turn swings 45 degrees out and 45 back in within a quarter of a second.
constexpr float kTurnSeconds = 0.25f;
// Time constant of the carousel's ease toward its target: 0.1 % is left after a quarter second.
constexpr float kCarouselEaseSeconds = 0.25f / 7.0f;
constexpr float kTurnEdge = 45.0f;
// The carousel's base spin, added to menuSpin when it is drawn.
constexpr float kCarouselOffset = 5.0f;
constexpr float kSpinDecay = 0.1f;

}  // namespace

void performTopEntry(MenuState& menu, int entry)
{
    switch (entry) {
    case 0: openChooserMenu(menu); break;
    case 1: menu.loadRequested = true; break;
    case 2: menu.saveAsRequested = true; break;
    case 3: menu.quitRequested = true; break;
    default: break;
    }
}

void performChooserMenuEntry(MenuState& menu, int entry, const ChooserStart& current)
{
    switch (entry) {
    case 0: openChooser(menu, MenuLevel::BrushChooser, current.brush, false); break;
    case 1: openChooser(menu, MenuLevel::MaterialChooser, current.material, false); break;
    case kGroundEntry: menu.groundPanelRequested = true; break;
    default: break;  // the third entry has no action
    }
}

int wrapChooserIndex(int index, int count)
{
    if (count <= 0)
        return 0;
    if (index > count - 1)
        index = 0;
    if (index < 0)
        index = count - 1;
    return index;
}

float chooserTurnStepFor(float frameSeconds)
{
    // A turn spends three calls besides its swing (start, index change, finish); the swing's
    // steps share what is left of the quarter second.
    const float calls = kTurnSeconds / std::max(frameSeconds, 1e-4f);
    return std::clamp(2.0f * kTurnEdge / std::max(calls - 3.0f, 2.0f), 0.1f, kTurnEdge);
}

void advanceChooserTurn(int& chooserStep, int& chooserIndex, float& chooserTurnAngle, bool& chooserTurning,
                        bool& chooserSettling, float stepDegrees)
{
    if (chooserStep != 1 && chooserStep != -1)
        return;
    // Next item swings out to the left (negative angle) and comes in from the right;
    // the previous item mirrors it.
    const float direction = static_cast<float>(chooserStep);
    const float edge = -direction * kTurnEdge;
    if (!chooserTurning && !chooserSettling) {
        chooserTurning = true;
    } else if (chooserTurning) {
        if (chooserTurnAngle * direction > edge * direction) {
            // A large step stops at the edge rather than swinging past it.
            chooserTurnAngle -= direction * stepDegrees;
            if (chooserTurnAngle * direction < edge * direction)
                chooserTurnAngle = edge;
        } else {
            chooserIndex += chooserStep;
            chooserTurning = false;
            chooserSettling = true;
            chooserTurnAngle = -edge;
        }
    } else {
        if (chooserTurnAngle * direction > 0.0f) {
            chooserTurnAngle -= direction * stepDegrees;
            if (chooserTurnAngle * direction < 0.0f)
                chooserTurnAngle = 0.0f;
        } else {
            chooserSettling = false;
            chooserStep = 0;
        }
    }
}

void advanceMenuSpin(bool buttonHeld, int dx, float& menuSpin, float& menuSpinVelocity)
{
    if (buttonHeld) {
        menuSpin += static_cast<float>(dx);
        menuSpinVelocity = static_cast<float>(dx);
        return;
    }
    menuSpin += menuSpinVelocity;
    if (menuSpinVelocity > 0.0f)
        menuSpinVelocity = std::max(0.0f, menuSpinVelocity - kSpinDecay);
    else if (menuSpinVelocity < 0.0f)
        menuSpinVelocity = std::min(0.0f, menuSpinVelocity + kSpinDecay);
}

int carouselEntries(const MenuState& menu)
{
    if (!menu.open() || menu.chooserOpen())
        return 0;
    return menu.chooserMenuOpen() ? kChooserMenuEntries : kTopEntries;
}

namespace {

// The spin at which `entry` of a level of `entries` stands exactly in the front frame (its
// drawn angle a multiple of 360 degrees), taken nearest to `near`.
float frontSpinFor(int entry, int entries, float near)
{
    const float stepAngle = 360.0f / static_cast<float>(entries);
    const float spin = -kCarouselOffset - static_cast<float>(entry + 1) * stepAngle;
    return spin + 360.0f * std::round((near - spin) / 360.0f);
}

}  // namespace

int frontEntry(const MenuState& menu)
{
    const int entries = carouselEntries(menu);
    return entries == 0 ? -1 : frontEntryAt(menu, entries);
}

int frontEntryAt(const MenuState& menu, int entries)
{
    const float spin = menu.menuSpinSettling ? menu.menuSpinTarget : menu.menuSpin;
    const float stepAngle = 360.0f / static_cast<float>(entries);
    // Entry i is drawn at spin + offset + (i + 1) steps; the front is the angle nearest 0.
    const float steps = std::round(-(spin + kCarouselOffset) / stepAngle) - 1.0f;
    const int entry = static_cast<int>(std::fmod(steps, static_cast<float>(entries)));
    return entry < 0 ? entry + entries : entry;
}

void turnCarouselTo(MenuState& menu, int entry)
{
    const int entries = carouselEntries(menu);
    if (entries == 0 || entry < 0 || entry >= entries)
        return;
    const float from = menu.menuSpinSettling ? menu.menuSpinTarget : menu.menuSpin;
    menu.menuSpinTarget = frontSpinFor(entry, entries, from);
    menu.menuSpinSettling = true;
    menu.menuSpinVelocity = 0.0f;
}

void turnCarousel(MenuState& menu, int steps)
{
    const int entries = carouselEntries(menu);
    if (entries == 0 || steps == 0)
        return;
    const int front = frontEntry(menu);
    const float from = menu.menuSpinSettling ? menu.menuSpinTarget : menu.menuSpin;
    const float stepAngle = 360.0f / static_cast<float>(entries);
    // The entry after the front one stands one step further round; bringing it to the front
    // turns the carousel back by one step. Each whole turn takes the shortest way.
    const int entry = ((front + steps) % entries + entries) % entries;
    menu.menuSpinTarget = frontSpinFor(entry, entries, from - static_cast<float>(steps) * stepAngle);
    menu.menuSpinSettling = true;
    menu.menuSpinVelocity = 0.0f;
}

void takeFrontEntry(MenuState& menu, const ChooserStart& current)
{
    const int front = frontEntry(menu);
    if (front < 0)
        return;
    if (menu.chooserMenuOpen())
        performChooserMenuEntry(menu, front, current);
    else
        performTopEntry(menu, front);
}

namespace {

// Opens `level`, a carousel level of `entries` panels, at rest with `front` in the front frame.
void openCarouselLevel(MenuState& menu, MenuLevel level, int entries, int front)
{
    menu.level = level;
    menu.chooserByKey = false;
    menu.menuSpin = frontSpinFor(front, entries, menu.menuSpin);
    menu.menuSpinTarget = menu.menuSpin;
    menu.menuSpinSettling = false;
    menu.menuSpinVelocity = 0.0f;
}

}  // namespace

void openTopMenu(MenuState& menu) { openCarouselLevel(menu, MenuLevel::Top, kTopEntries, 0); }

void openChooserMenu(MenuState& menu, int front)
{
    openCarouselLevel(menu, MenuLevel::ChooserMenu, kChooserMenuEntries, front);
}

void openChooser(MenuState& menu, MenuLevel chooser, int item, bool byKey)
{
    menu.level = chooser;
    menu.chooserByKey = byKey;
    menu.chooserIndex = item;
    menu.chooserStep = 0;
    menu.chooserTurnAngle = 0.0f;
    menu.chooserTurning = false;
    menu.chooserSettling = false;
}

void stepMenuBackFrom(MenuState& menu)
{
    switch (menu.level) {
    case MenuLevel::Closed: openTopMenu(menu); break;
    case MenuLevel::Top: menu.level = MenuLevel::Closed; break;
    case MenuLevel::ChooserMenu: openTopMenu(menu); break;
    case MenuLevel::BrushChooser:
    case MenuLevel::MaterialChooser:
        if (menu.chooserByKey)
            menu.level = MenuLevel::Closed;
        else
            openChooserMenu(menu, menu.brushChooserOpen() ? 0 : 1);
        menu.chooserByKey = false;
        break;
    }
}

void advanceCarouselTurn(MenuState& menu, float frameSeconds)
{
    if (!menu.menuSpinSettling)
        return;
    const float remaining = menu.menuSpinTarget - menu.menuSpin;
    const float eased = remaining * std::exp(-std::max(frameSeconds, 0.0f) / kCarouselEaseSeconds);
    if (std::abs(eased) < 0.5f) {
        menu.menuSpin = menu.menuSpinTarget;
        menu.menuSpinSettling = false;
    } else {
        menu.menuSpin = menu.menuSpinTarget - eased;
    }
}

