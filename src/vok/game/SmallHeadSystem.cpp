/*
 * Keeps a short ranked list of named choices, merges new ones into it, moves a cursor over it and
 * draws it as coloured rows. AddShData also sets the cursor's item and row counts to the list
 * size, which makes CursorStep wrap instead of scroll. The cursor moves only while the selection
 * is active, but the rows are drawn either way. Create has to run before Get.
 */
#include "vok/game/SmallHeadSystem.h"

#include <algorithm>

#include "vok/graphics/Draw2D.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/AssertReport.h"

namespace Vok {

namespace {

constexpr int LIST_X = 500;
constexpr int LIST_Y = 60;
constexpr int ROW_H = 15;
constexpr int LEVEL_W = 10;
constexpr int BODY_W = 110;
constexpr int ROW_W = LEVEL_W + BODY_W;
constexpr uint32_t LEVEL_COLOR[ShData::LEVEL_MAX + 1] = {0xFF009900u, 0xFFCC9900u, 0xFFCC3300u};
constexpr uint32_t BODY_COLOR = 0xFFFFFFFFu;
constexpr uint32_t OUTLINE_COLOR = 0xFF554433u;
constexpr uint32_t CURSOR_COLOR = 0xFF66CC00u;
constexpr uint32_t NAME_COLOR = 0xFF000000u;

void Fill(int x, int y, int w, int h, uint32_t color) {
    Draw2D::SetColor(color);
    Draw2D::FillRect(x, y, w, h);
}

}  // namespace

void ShData::SetName(const std::wstring& nm) {
    int units = 0;
    size_t n = 0;
    for (; n < nm.size() && nm[n] != L'\0'; ++n) {
        // Where wchar_t is wider than 16 bits, one element can take two of the 15 units: after 14
        // units such a character no longer fits and the loop stops before it.
        const int u = static_cast<uint32_t>(nm[n]) > 0xFFFFu ? 2 : 1;
        if (units + u > NAME_SIZE - 1) break;
        units += u;
        name[n] = nm[n];
    }
    // Clears the whole rest, so nothing of a longer former name stays; n is at most 15 here, which
    // leaves room for at least one zero.
    for (; n < static_cast<size_t>(NAME_SIZE); ++n) name[n] = L'\0';
}

bool CursorStep(ScrollCursor& sc, int32_t step) {
    // Also keeps the clamp bounds below in order: with count 0 they would be 1 and -1.
    if (sc.count <= 0 || sc.visible <= 0) return false;
    const int32_t oldTop = sc.top;
    const int32_t oldCursor = sc.cursor;
    step = std::clamp(step, 1 - sc.count, sc.count - 1);
    const int32_t m = std::min(sc.count, sc.visible);
    sc.cursor += step;
    if (sc.count == sc.visible) {
        // After the clamp one correction is enough: with three items, cursor 0 and step -1 give -1
        // + 3 = 2, cursor 2 and step 1 give 3 % 3 = 0.
        if (sc.cursor < 0) sc.cursor += m;
        if (sc.cursor > m - 1) sc.cursor %= m;
    } else if (sc.cursor > m - 1) {
        // The window scrolls by the overshoot while the cursor stays in the last row: with 5 items
        // in 3 rows, cursor 2 and step 1 raise top by 1.
        sc.top += sc.cursor - m + 1;
        sc.cursor = m - 1;
    } else if (sc.cursor < 0) {
        sc.top += sc.cursor;
        sc.cursor = 0;
        // Scrolling up from the first of 5 items makes top -1, which becomes 5 - 1 = 4.
        if (sc.top < 0) sc.top = sc.count - ((-sc.top) % sc.count);
    }
    // Scrolling down past the end comes round here: with 5 items a top of 5 becomes 0.
    if (sc.top >= sc.count) sc.top %= sc.count;
    return sc.cursor != oldCursor || sc.top != oldTop;
}

SmallHeadSystem* SmallHeadSystem::g_pInstance = nullptr;

SmallHeadSystem::SmallHeadSystem() : m_SelectActive(false), m_ShLevel(SH_LEVEL), m_pScroll(new ScrollCursor) {}

void SmallHeadSystem::Create() {
    if (g_pInstance) return;
    g_pInstance = new SmallHeadSystem;
}

void SmallHeadSystem::Destroy() {
    delete g_pInstance;
    g_pInstance = nullptr;
}

SmallHeadSystem& SmallHeadSystem::Get() {
    VOK_ASSERT(g_pInstance);
    return *g_pInstance;
}

void SmallHeadSystem::AddShData(const std::vector<ShData>& entries) {
    VOK_ASSERT(m_ShLevel>0);
    VOK_ASSERT(m_pScroll);
    for (const ShData& e : entries) VOK_ASSERT(e.level>=0 && e.level<=ShData::LEVEL_MAX);

    int inserted = 0;
    // The limit counts insertions, so an entry dropped by the continue below does not use it up.
    for (size_t i = 0; i < entries.size() && inserted < m_ShLevel; ++i) {
        const ShData& e = entries[i];
        const std::wstring name = e.GetName();
        // 1. The entry of the same name goes.
        auto same =
            std::find_if(m_arrShData.begin(), m_arrShData.end(), [&](const ShData& x) { return x.GetName() == name; });
        // Done before the size test, so renewing an entry of a full list frees its own place and
        // pushes out no other.
        if (same != m_arrShData.end()) m_arrShData.erase(same);
        // 2. A full list gives up its last entry, unless that one ranks higher.
        if (m_arrShData.size() >= m_ShLevel) {
            // With levels 2, 1, 1 in a full list, a new level 0 is dropped, while a new level 1
            // removes the last entry and goes in behind the 2.
            if (m_arrShData.back().level > e.level) continue;
            m_arrShData.pop_back();
        }
        // 3. Before the first entry that is neither of a higher level nor one of this call's
        //    earlier entries of the same level.
        auto earlierInCall = [&](const ShData& x) {
            const std::wstring xn = x.GetName();
            for (size_t j = 0; j < i; ++j)
                if (entries[j].GetName() == xn) return true;
            return false;
        };
        auto pos = m_arrShData.begin();
        // Relies on the list being sorted by falling level, which each insertion at this position
        // keeps.
        while (pos != m_arrShData.end() && (e.level < pos->level || (e.level == pos->level && earlierInCall(*pos))))
            ++pos;
        m_arrShData.insert(pos, e);
        ++inserted;
    }
    // The list never gets shorter in this method, so a cursor that was on a valid row stays on
    // one, though the entry there may have changed.
    m_pScroll->count = static_cast<int32_t>(m_arrShData.size());
    m_pScroll->visible = static_cast<int32_t>(m_arrShData.size());
}

bool SmallHeadSystem::PrevSelectShData() {
    VOK_ASSERT(m_pScroll);
    return m_SelectActive ? CursorStep(*m_pScroll, -1) : false;
}

bool SmallHeadSystem::NextSelectShData() {
    VOK_ASSERT(m_pScroll);
    return m_SelectActive ? CursorStep(*m_pScroll, 1) : false;
}

std::wstring SmallHeadSystem::GetSelectName() const {
    VOK_ASSERT(m_pScroll);
    const int32_t c = m_pScroll->cursor;
    if (c < 0 || static_cast<size_t>(c) >= m_arrShData.size()) return std::wstring();
    return m_arrShData[static_cast<size_t>(c)].GetName();
}

// Leaves m_SelectActive alone; whoever needs the selection off has to switch it off separately.
void SmallHeadSystem::Clear() {
    m_arrShData.clear();
    *m_pScroll = ScrollCursor{};
}

void SmallHeadSystem::Draw() {
    const int32_t cursor = m_pScroll ? m_pScroll->cursor : 0;
    Draw2D::Begin(nullptr, 1);
    for (size_t i = 0; i < m_arrShData.size(); ++i) {
        const int32_t level = m_arrShData[i].level;
        if (level < 0 || level > ShData::LEVEL_MAX) VOK_FAIL();
        const int y = LIST_Y + ROW_H * static_cast<int>(i);
        Fill(LIST_X, y, LEVEL_W, ROW_H, LEVEL_COLOR[level]);
        Fill(LIST_X + LEVEL_W, y, BODY_W, ROW_H, BODY_COLOR);
        if (static_cast<int32_t>(i) != cursor) {
            Draw2D::SetColor(OUTLINE_COLOR);
            Draw2D::DrawBox(LIST_X, y - 1, ROW_W, ROW_H + 2, 1);
        }
    }
    // Drawn after all the rows, as the next row's fills would otherwise cover the lower edge. For
    // cursor 1 the box starts at 60 - 2 + 15 = 73, two pixels above its row.
    if (m_SelectActive && !m_arrShData.empty()) {
        Draw2D::SetColor(CURSOR_COLOR);
        Draw2D::DrawBox(LIST_X, LIST_Y - 2 + ROW_H * cursor, ROW_W, ROW_H + 3, 2);
    }
    Draw2D::End();

    ImageFont::Begin();
    ImageFont::SetType(0);
    ImageFont::SetColor(NAME_COLOR);
    ImageFont::SetSpacing(0);
    for (size_t i = 0; i < m_arrShData.size(); ++i)
        ImageFont::Draw(LIST_X + 14, LIST_Y + 1 + ROW_H * static_cast<int>(i), 1.0f, 0.0f, m_arrShData[i].name);
    ImageFont::End();
}

}  // namespace Vok
