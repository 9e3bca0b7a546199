#include "render/Readouts.h"

#include "render/ReadoutFont.h"
#include "render/StatusLayout.h"

#include <GL/gl.h>
#include <backends/imgui_impl_opengl2.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace {

// The keys a text field reads, by the virtual-key codes of the editor's messages.
constexpr struct {
    ImGuiKey key;
    int code;
} kFieldKeys[] = {
    {ImGuiKey_Tab, 0x09},       {ImGuiKey_LeftArrow, 0x25}, {ImGuiKey_RightArrow, 0x27},
    {ImGuiKey_UpArrow, 0x26},   {ImGuiKey_DownArrow, 0x28}, {ImGuiKey_Home, 0x24},
    {ImGuiKey_End, 0x23},       {ImGuiKey_Delete, 0x2E},    {ImGuiKey_Backspace, 0x08},
    {ImGuiKey_Enter, 0x0D},     {ImGuiKey_Escape, 0x1B},    {ImGuiKey_A, 'A'},
    {ImGuiKey_C, 'C'},          {ImGuiKey_V, 'V'},          {ImGuiKey_X, 'X'},
    {ImGuiKey_Z, 'Z'},          {ImGuiKey_Y, 'Y'},
};

constexpr float kPadding = kStatusPadding;  // inside the status line and the panels
constexpr float kFieldGap = kStatusFieldGap;  // between a key and its action, and beside panels
constexpr float kMargin = 8.0f;       // between a panel and the edge of the view
constexpr float kRounding = 4.0f;

constexpr ImU32 kBarColour = IM_COL32(18, 22, 28, 215);
constexpr ImU32 kPanelColour = IM_COL32(18, 22, 28, 235);
constexpr ImU32 kTextColour = IM_COL32(235, 238, 242, 255);
constexpr ImU32 kDimColour = IM_COL32(160, 168, 180, 255);
constexpr ImU32 kRaiseColour = IM_COL32(120, 220, 120, 255);
constexpr ImU32 kLowerColour = IM_COL32(240, 160, 90, 255);
constexpr ImU32 kPaintColour = IM_COL32(130, 190, 250, 255);
constexpr ImU32 kUnsavedColour = IM_COL32(250, 210, 90, 255);
constexpr ImU32 kKeyColour = IM_COL32(250, 210, 90, 255);
constexpr ImU32 kLinkedColour = IM_COL32(200, 160, 250, 255);
constexpr ImU32 kWarningColour = IM_COL32(250, 90, 80, 255);

ImU32 withOpacity(ImU32 colour, float opacity)
{
    const unsigned alpha = (colour >> IM_COL32_A_SHIFT) & 0xFF;
    const unsigned faded = static_cast<unsigned>(std::lround(float(alpha) * std::clamp(opacity, 0.0f, 1.0f)));
    return (colour & ~IM_COL32_A_MASK) | (faded << IM_COL32_A_SHIFT);
}

float textWidth(const std::string& text) { return ImGui::CalcTextSize(text.c_str()).x; }

ImU32 toneColour(StatusTone tone)
{
    switch (tone) {
    case StatusTone::Text: break;
    case StatusTone::Dim: return kDimColour;
    case StatusTone::Raise: return kRaiseColour;
    case StatusTone::Lower: return kLowerColour;
    case StatusTone::Paint: return kPaintColour;
    case StatusTone::Unsaved: return kUnsavedColour;
    case StatusTone::Linked: return kLinkedColour;
    case StatusTone::Warning: return kWarningColour;
    }
    return kTextColour;
}

// The font's measures for the status line's layout.
StatusMetrics currentMetrics()
{
    return {[](const std::string& text) { return textWidth(text); }, ImGui::GetFontSize()};
}

// The status line along the bottom, from `barTop` down, its fields placed by layOutStatusLine.
PixelRect drawStatusLine(ImDrawList& list, const StatusFields& status, const StatusLineLayout& layout, float barTop,
                         float width, float height)
{
    list.AddRectFilled(ImVec2(0.0f, barTop), ImVec2(width, height), kBarColour);
    const float lineHeight = ImGui::GetFontSize();
    const float chipSide = lineHeight - 2.0f;
    for (const PlacedField& field : layout.fields) {
        const float textTop = barTop + kPadding + float(field.line) * (lineHeight + kStatusLineGap);
        float x = field.left;
        if (field.chip && status.chip) {
            const Rgb8 chip = *status.chip;
            const ImVec2 low(x, textTop + 1.0f);
            const ImVec2 high(x + chipSide, textTop + 1.0f + chipSide);
            list.AddRectFilled(low, high, IM_COL32(chip.r, chip.g, chip.b, 255));
            list.AddRect(low, high, kDimColour);
            x += lineHeight + 2.0f;
        }
        list.AddText(ImVec2(x, textTop), toneColour(field.tone), field.text.c_str());
    }
    return {0, int(barTop), int(width), int(height - barTop)};
}

// How the help panel lays out its rows: in as many columns as the view's width holds, each
// row's action wrapped where a single column is wider than the view; when the rows do not all
// fit above the status line, one column that shows the rows from `firstRow` on and scrolls.
struct HelpLayout {
    float keyWidth = 0.0f;
    float actionWidth = 0.0f;      // the action column, at most the room beside the keys
    std::vector<float> rowHeights;
    int columns = 1;
    int firstRow = 0;
    int rowsShown = 0;
    int scrollRange = 0;           // rows that can be scrolled past; 0 when all fit
};

HelpLayout layOutHelp(const std::vector<HelpRow>& help, float contentRoomWidth, float rowsRoom, int firstRow)
{
    HelpLayout layout;
    const float lineHeight = ImGui::GetFontSize();
    for (const HelpRow& row : help) {
        layout.keyWidth = std::max(layout.keyWidth, textWidth(row.keys));
        layout.actionWidth = std::max(layout.actionWidth, textWidth(row.action));
    }
    layout.actionWidth = std::max(std::min(layout.actionWidth, contentRoomWidth - layout.keyWidth - kFieldGap),
                                  4.0f * lineHeight);
    ImFont* font = ImGui::GetFont();
    for (const HelpRow& row : help) {
        const ImVec2 size = font->CalcTextSizeA(font->FontSize, FLT_MAX, layout.actionWidth, row.action.c_str());
        layout.rowHeights.push_back(std::max(size.y, lineHeight) + 2.0f);
    }
    const float pairWidth = layout.keyWidth + kFieldGap + layout.actionWidth;
    const float pairGap = 2.0f * kFieldGap;
    const int rows = int(help.size());
    // The fewest columns side by side that hold every row, as many as the width takes.
    const int widest = std::max(1, int((contentRoomWidth + pairGap) / (pairWidth + pairGap)));
    for (int columns = 1; columns <= widest; ++columns) {
        int column = 0;
        float used = 0.0f;
        for (int i = 0; i < rows && column < columns; ++i) {
            if (used + layout.rowHeights[std::size_t(i)] > rowsRoom) {
                ++column;
                used = 0.0f;
            }
            used += layout.rowHeights[std::size_t(i)];
        }
        if (column < columns) {
            layout.columns = columns;
            layout.rowsShown = rows;
            return layout;
        }
    }
    // One column that scrolls: the last rows fill the panel at the end of the scroll.
    layout.columns = 1;
    float tail = 0.0f;
    int last = rows;
    while (last > 0 && tail + layout.rowHeights[std::size_t(last - 1)] <= rowsRoom)
        tail += layout.rowHeights[std::size_t(--last)];
    layout.scrollRange = last;
    layout.firstRow = std::clamp(firstRow, 0, layout.scrollRange);
    float used = 0.0f;
    for (int i = layout.firstRow; i < rows && used + layout.rowHeights[std::size_t(i)] <= rowsRoom; ++i) {
        used += layout.rowHeights[std::size_t(i)];
        ++layout.rowsShown;
    }
    return layout;
}

}  // namespace

std::string helpFooter(const HelpView& view)
{
    if (view.scrollRange <= 0)
        return "H or Esc closes this panel";
    return "Rows " + std::to_string(view.firstRow + 1) + "\u2013" + std::to_string(view.firstRow + view.rowsShown) +
           " of " + std::to_string(view.rowCount) + "; wheel: more \u00b7 H or Esc closes this panel";
}

std::string chooserMark(bool inUse) { return inUse ? " \u2014 in use" : ""; }

std::string chooserHint() { return "\u2190 \u2192 or wheel: turn \u00b7 Return: take \u00b7 Esc: back"; }

namespace {

// The help panel, centred over the view above the status line: keys on the left, what they do
// on the right, in as many columns as fit; rows that do not fit scroll with the wheel.
PixelRect drawHelp(ImDrawList& list, const std::vector<HelpRow>& help, float barTop, float width, int firstRow,
                   HelpView& view)
{
    const std::string title = "Keys and mouse";
    const float lineHeight = ImGui::GetFontSize();
    const float titleHeight = lineHeight + 6.0f;  // the title and the footer, each
    const float contentRoomWidth = width - 2.0f * kMargin - 2.0f * kPadding - 4.0f;
    const float rowsRoom = barTop - 2.0f * kMargin - 2.0f * kPadding - 2.0f * titleHeight;
    const HelpLayout layout = layOutHelp(help, contentRoomWidth, rowsRoom, firstRow);
    const int rows = int(help.size());
    view = {layout.firstRow, layout.rowsShown, rows, layout.scrollRange};
    const std::string footer = helpFooter(view);

    // The rows of each column, and the tallest column.
    std::vector<std::pair<int, int>> columns;  // first row, row count
    float tallest = 0.0f;
    {
        float used = 0.0f;
        const float room = layout.scrollRange > 0 ? FLT_MAX : rowsRoom;
        for (int i = layout.firstRow; i < layout.firstRow + layout.rowsShown; ++i) {
            const float height = layout.rowHeights[std::size_t(i)];
            if (columns.empty() || used + height > room) {
                columns.push_back({i, 0});
                used = 0.0f;
            }
            ++columns.back().second;
            used += height;
            tallest = std::max(tallest, used);
        }
    }
    const float pairWidth = layout.keyWidth + kFieldGap + layout.actionWidth;
    const float pairGap = 2.0f * kFieldGap;
    const float columnsWidth = float(columns.size()) * pairWidth + float(std::max<int>(int(columns.size()) - 1, 0)) * pairGap;
    const float contentWidth = std::max(columnsWidth, std::max(textWidth(title), textWidth(footer)));
    const float panelWidth = std::min(width - 2.0f * kMargin, contentWidth + 2.0f * kPadding + 4.0f);
    const float panelHeight = 2.0f * kPadding + 2.0f * titleHeight + tallest;
    const float left = std::round((width - panelWidth) / 2.0f);
    const float top = std::round(std::max(kMargin, (barTop - panelHeight) / 2.0f));
    const ImVec2 low(left, top);
    const ImVec2 high(left + panelWidth, top + panelHeight);

    list.AddRectFilled(low, high, kPanelColour, kRounding);
    list.PushClipRect(low, high, true);
    const float innerLeft = left + kPadding + 2.0f;
    list.AddText(ImVec2(innerLeft, top + kPadding), kTextColour, title.c_str());
    const float rowsTop = top + kPadding + titleHeight;
    ImFont* font = ImGui::GetFont();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const float columnLeft = innerLeft + float(c) * (pairWidth + pairGap);
        float rowTop = rowsTop;
        for (int i = columns[c].first; i < columns[c].first + columns[c].second; ++i) {
            const HelpRow& row = help[std::size_t(i)];
            list.AddText(ImVec2(columnLeft, rowTop), kKeyColour, row.keys.c_str());
            list.AddText(font, font->FontSize, ImVec2(columnLeft + layout.keyWidth + kFieldGap, rowTop), kTextColour,
                         row.action.c_str(), nullptr, layout.actionWidth);
            rowTop += layout.rowHeights[std::size_t(i)];
        }
    }
    list.AddText(ImVec2(innerLeft, rowsTop + tallest + 4.0f), kDimColour, footer.c_str());
    list.PopClipRect();
    return {int(left), int(top), int(std::ceil(panelWidth)), int(std::ceil(panelHeight))};
}

// The open chooser's caption, centred over the view's upper part, above the item: the item's
// number and name, marked when the tools use it, and the keys that work there.
void drawChooserCaption(ImDrawList& list, const ChooserCaption& chooser, float width, float height)
{
    const std::string mark = chooserMark(chooser.inUse);
    const std::string hint = chooserHint();
    const float lineHeight = ImGui::GetFontSize();
    const float titleWidth = textWidth(chooser.title) + textWidth(mark);
    const float panelWidth = std::min(width - 2.0f * kMargin, std::max(titleWidth, textWidth(hint)) + 4.0f * kPadding);
    const float left = std::round((width - panelWidth) / 2.0f);
    const float top = std::round(height * 0.12f);
    const ImVec2 low(left, top);
    const ImVec2 high(left + panelWidth, top + 2.0f * lineHeight + 3.0f * kPadding);
    list.AddRectFilled(low, high, kPanelColour, kRounding);
    list.PushClipRect(low, high, true);
    const float titleLeft = std::round((width - titleWidth) / 2.0f);
    list.AddText(ImVec2(titleLeft, top + kPadding), kTextColour, chooser.title.c_str());
    if (!mark.empty())
        list.AddText(ImVec2(titleLeft + textWidth(chooser.title), top + kPadding), kRaiseColour, mark.c_str());
    list.AddText(ImVec2(std::round((width - textWidth(hint)) / 2.0f), top + 2.0f * kPadding + lineHeight), kDimColour,
                 hint.c_str());
    list.PopClipRect();
}

// The messages above the status line, newest nearest it, each fading on its own. A message
// wider than the view wraps onto more lines (a long path is cut anywhere) so that none of it
// runs off the view's edge.
void drawNotices(ImDrawList& list, const std::vector<Notices::Shown>& notices, float barTop, float width)
{
    const float wrapWidth = std::max(1.0f, width - 2.0f * (kMargin + kPadding));
    float bottom = barTop - 4.0f;
    for (auto shown = notices.rbegin(); shown != notices.rend(); ++shown) {
        const ImVec2 size = ImGui::CalcTextSize(shown->text.c_str(), nullptr, false, wrapWidth);
        const float top = bottom - size.y - 2.0f * kPadding;
        const float right = kMargin + std::min(size.x, wrapWidth) + 2.0f * kPadding;
        list.AddRectFilled(ImVec2(kMargin, top), ImVec2(right, bottom), withOpacity(kPanelColour, shown->opacity),
                           kRounding);
        list.AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(kMargin + kPadding, top + kPadding),
                     withOpacity(kTextColour, shown->opacity), shown->text.c_str(), nullptr, wrapWidth);
        bottom = top - 3.0f;
    }
}

}  // namespace

struct Readouts::Context {
    ImGuiContext* imgui = nullptr;
    std::vector<unsigned char> fontData;  // kept while the atlas may read it
};

std::u32string Readouts::missingGlyphs(const std::string& text) const
{
    ImGui::SetCurrentContext(context_->imgui);
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (!atlas.IsBuilt())
        atlas.Build();
    const ImFont& font = *atlas.Fonts[0];
    std::u32string missing;
    for (std::size_t at = 0; at < text.size();) {
        // UTF-8: a lead byte gives the length, each following byte six more bits. A broken
        // sequence counts as U+FFFD, which no range of the font holds.
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : length == 4 ? lead & 0x07u : lead;
        int taken = 1;
        while (length > 1 && taken < length && at + std::size_t(taken) < text.size() &&
               (static_cast<unsigned char>(text[at + std::size_t(taken)]) & 0xC0) == 0x80)
            c = (c << 6) | (static_cast<unsigned char>(text[at + std::size_t(taken++)]) & 0x3Fu);
        if (length == 0 || taken < length)
            c = 0xFFFD;
        at += std::size_t(taken);
        const bool drawn = c == U'\n' || (c <= 0xFFFF && font.FindGlyphNoFallback(ImWchar(c)));
        if (!drawn && missing.find(c) == std::u32string::npos)
            missing += c;
    }
    return missing;
}

Readouts::Readouts(const std::string& fontPath, float fontPixels) : context_(std::make_unique<Context>())
{
    context_->imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The editor writes landscape files and nothing else.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;

    addReadoutFont(*io.Fonts, fontPath, fontPixels, context_->fontData, fontProblem_);
    // Built now rather than by the first frame, so that text measures before it (the status
    // line's height for the overview) use the font's glyphs.
    io.Fonts->Build();
    for (const auto& fieldKey : kFieldKeys)
        io.KeyMap[fieldKey.key] = fieldKey.code;
    ImGui_ImplOpenGL2_Init();
    // The font texture is made now, so that a frame's update needs no GL.
    ImGui_ImplOpenGL2_CreateDeviceObjects();
}

Readouts::~Readouts()
{
    ImGui::SetCurrentContext(context_->imgui);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui::DestroyContext(context_->imgui);
}

StatusLineLayout Readouts::layOutStatus(const StatusFields& status, int viewWidth) const
{
    ImGui::SetCurrentContext(context_->imgui);
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    const StatusMetrics metrics{[font](const std::string& text) {
                                    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.c_str()).x;
                                },
                                font->FontSize};
    return layOutStatusLine(status, float(viewWidth), metrics);
}

int Readouts::statusLineHeight(const StatusFields& status, int viewWidth) const
{
    ImGui::SetCurrentContext(context_->imgui);
    const float lineHeight = ImGui::GetIO().Fonts->Fonts[0]->FontSize;
    return int(std::ceil(::statusLineHeight(layOutStatus(status, viewWidth).lines, lineHeight)));
}

bool Readouts::update(const ReadoutInput& input, const StatusFields& status, const std::vector<Notices::Shown>& notices,
                      const std::vector<HelpRow>* help, LimitsPanelFields* limits, const ChooserCaption* chooser,
                      GroundPanel* ground)
{
    framePending_ = false;
    statusRect_ = {};
    helpRect_ = {};
    limits_ = {};
    groundRect_ = {};
    takesKeyboard_ = false;
    if (input.viewWidth <= 0 || input.viewHeight <= 0)
        return false;
    ImGui::SetCurrentContext(context_->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(input.viewWidth), float(input.viewHeight));
    // ImGui wants a positive step; the first frame and a clock that stood still get a small one.
    const double step = lastSeconds_ < 0.0 ? 0.0 : input.seconds - lastSeconds_;
    io.DeltaTime = float(std::max(step, 1e-4));
    lastSeconds_ = input.seconds;
    io.MousePos = ImVec2(float(input.cursorX), float(input.cursorY));
    io.MouseDown[0] = input.leftButtonDown;
    io.KeyCtrl = input.ctrl;
    io.KeyShift = input.shift;
    for (int code = 0; code < 256; ++code)
        io.KeysDown[code] = input.keys && input.keys->down[code] != 0;
    if (input.keys && !input.keys->text.empty())
        io.AddInputCharactersUTF8(input.keys->text.c_str());

    ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const StatusLineLayout layout = layOutStatusLine(status, float(input.viewWidth), currentMetrics());
    const float barTop = float(input.viewHeight) - std::ceil(::statusLineHeight(layout.lines, ImGui::GetFontSize()));
    statusRect_ = drawStatusLine(*list, status, layout, barTop, float(input.viewWidth), float(input.viewHeight));
    if (chooser)
        drawChooserCaption(*list, *chooser, float(input.viewWidth), float(input.viewHeight));
    helpView_ = {};
    if (help)
        helpRect_ = drawHelp(*list, *help, barTop, float(input.viewWidth), input.helpFirstRow, helpView_);
    drawNotices(*list, notices, barTop, float(input.viewWidth));
    bool changed = false;
    if (limits)
        changed = runLimitsPanel(*limits, limits_);
    if (ground) {
        runGroundPanel(*ground, float(input.viewWidth));
        groundRect_ = ground->places.panel;
    }

    ImGui::Render();
    takesKeyboard_ = limits_.typing || (ground && ground->places.typing);
    framePending_ = true;
    return changed;
}

void Readouts::render()
{
    if (!framePending_)
        return;
    framePending_ = false;
    ImGui::SetCurrentContext(context_->imgui);
    // The backend keeps most of what it changes; the current colour and the client arrays it
    // leaves behind are kept here as well, so the scene's next frame starts as it ended.
    glPushAttrib(GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glPopClientAttrib();
    glPopAttrib();
}

bool Readouts::runFrame(const ReadoutInput& input, const StatusFields& status,
                        const std::vector<Notices::Shown>& notices, const std::vector<HelpRow>* help,
                        LimitsPanelFields* limits, const ChooserCaption* chooser, GroundPanel* ground)
{
    const bool changed = update(input, status, notices, help, limits, chooser, ground);
    render();
    return changed;
}
