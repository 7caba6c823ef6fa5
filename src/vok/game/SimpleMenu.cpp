/*
 * Lays text items out as a grid inside an icon panel, tests the mouse against the cells and keeps
 * a clicked item until the next update. SetDispStringInfo fixes the sizes, SetWindow copies the
 * rectangle of the current mode to the icon, and the cell positions are derived from the icon, so
 * drawing and hit testing agree. Drawing, hit testing and placement all branch on the mode, which
 * has to be 0 or 1.
 */
#include "vok/game/SimpleMenu.h"

#include "vok/graphics/ImageFont.h"
#include "vok/system/AssertReport.h"
#include "vok/system/Audio.h"
#include "vok/system/Controller.h"
#include "vok/utile/Calc.h"
#include "wbt/InputManager.h"

namespace Vok {
namespace {

constexpr int GAP = 10;  // between cells, and from the panel's edge to the first cell
constexpr int SOUND_OPEN = 8;
constexpr int SOUND_CLOSE = 9;
const wchar_t* const MAXIMIZE_LABEL = L"＿最大化";

}  // namespace

SimpleMenu::SimpleMenu(int x, int y, uint8_t rows)
    : m_WindowMode(0),
      m_pIcon(std::make_unique<Icon>()),
      m_FontType(0),
      m_RowSize(rows),
      m_ColSize(1),
      m_SelectIndex(-1),
      m_CellWidth(0),
      m_CellHeight(0),
      m_LockCount(0),
      m_X(x),
      m_Y(y),
      m_Width(0),
      m_Height(0),
      m_MinX(0),
      m_MinY(0),
      m_MinWidth(0),
      m_MinHeight(0) {
    m_pIcon->SetState(ICON_STATE_HIDE);
    m_pIcon->SetX(x);
    m_pIcon->SetY(y);
    m_pIcon->SetW(0);
    m_pIcon->SetH(0);
    m_pIcon->SetPartRect(32, 32, 32, 32);
    // Comes last because it needs the icon, the mode and the position set above; it sizes the item
    // vector and replaces the zero width and height.
    SetDispStringInfo(0, rows, 1);
}

SimpleMenu::~SimpleMenu() = default;

void SimpleMenu::SetDispStringInfo(int fontType, uint32_t row, uint32_t col) {
    VOK_ASSERT_TEXT(col != static_cast<uint32_t>(-1) && row != static_cast<uint32_t>(-1), "col!=-1 && row!=-1");
    // Keeps row x col at 998001 or less.
    VOK_ASSERT_TEXT(col < 1000 && row < 1000, "col<1000 && row<1000");
    const FontGlyph& glyph = ImageFont::GetGlyph(fontType, L'あ');
    m_CellWidth = 6 * glyph.w;
    m_CellHeight = glyph.h;
    m_FontType = fontType;
    m_RowSize = row;
    m_ColSize = col;
    m_arrMenuItem.assign(static_cast<size_t>(row) * col, std::wstring());
    // Each cell brings one gap and two more are added: two columns of 60-pixel cells give 70 x 2 +
    // 20 = 160, with the last cell ending at 140.
    m_Width = (m_CellWidth + GAP) * static_cast<int>(m_ColSize) + 2 * GAP;
    m_Height = (m_CellHeight + GAP) * static_cast<int>(m_RowSize) + 2 * GAP;
    // In mode 1 this places the minimised rectangle, and the new grid size shows only after the
    // switch back to mode 0.
    SetWindow(m_WindowMode);
}

void SimpleMenu::SetMenuItem(uint32_t row, const std::wstring& text) {
    // The index is used only after the range test: with 3 rows of 2 columns, row 2 gives 4 < 6 and
    // passes, row 3 gives 6 and fails.
    const uint32_t index = Calc::Get1dIndexFrom2dIndex(row, 0, m_ColSize);
    // In 64 bits: a row far beyond the grid must not wrap around into it.
    if (static_cast<uint64_t>(row) * m_ColSize < static_cast<uint64_t>(m_RowSize) * m_ColSize) {
        m_arrMenuItem[index] = text;
        return;
    }
    VOK_FAIL();
}

void SimpleMenu::SetWindow(int mode) {
    switch (mode) {
        case 0:
            m_pIcon->SetX(m_X);
            m_pIcon->SetY(m_Y);
            m_pIcon->SetW(m_Width);
            m_pIcon->SetH(m_Height);
            break;
        case 1:
            m_pIcon->SetX(m_MinX);
            m_pIcon->SetY(m_MinY);
            m_pIcon->SetW(m_MinWidth);
            m_pIcon->SetH(m_MinHeight);
            break;
        default: VOK_FAIL();
    }
}

int SimpleMenu::CellLeft(uint32_t i) const {
    // With the icon at x = 100 and cells 60 wide, item 3 of a two-column grid is in column 1 and
    // starts at 100 + 10 + 70 = 180.
    return m_pIcon->GetX() + GAP + static_cast<int>(i % m_ColSize) * (m_CellWidth + GAP);
}

int SimpleMenu::CellTop(uint32_t i) const {
    // A grid of zero columns has no items, so the loops that call this never divide by zero.
    return m_pIcon->GetY() + GAP + static_cast<int>(i / m_ColSize) * (m_CellHeight + GAP);
}

int SimpleMenu::GetMenuHit() const {
    if (!m_pIcon || m_pIcon->GetState() != ICON_STATE_SHOW) return -1;
    const MousePoint mouse = Controller::Get()->GetMousePos();
    switch (m_WindowMode) {
        case 0: {
            const uint32_t count = m_RowSize * m_ColSize;
            for (uint32_t i = 0; i < count; ++i) {
                const int l = CellLeft(i);
                const int t = CellTop(i);
                // A cell from x = 180 with width 60 is hit from 181 to 239.
                if (l < mouse.x && mouse.x < l + m_CellWidth && t < mouse.y && mouse.y < t + m_CellHeight)
                    return static_cast<int>(i);
            }
            break;
        }
        case 1:
            if (m_MinX < mouse.x && mouse.x < m_MinX + m_MinWidth && m_MinY < mouse.y && mouse.y < m_MinY + m_MinHeight)
                return 0;
            break;
        default: VOK_FAIL();
    }
    return -1;
}

void SimpleMenu::Proc() {
    VOK_ASSERT(m_pIcon);
    m_SelectText.clear();
    m_SelectIndex = -1;
    // The icon is updated first, so the click test below sees its state after this frame's update.
    m_pIcon->Proc();
    if (m_pIcon->GetState() == ICON_STATE_SHOW && m_LockCount == 0 &&
        Controller::Get()->GetLMouseState() == ButtonState::Push) {
        const int hit = GetMenuHit();
        if (hit >= 0) {
            // The minimised rectangle is item 0 even in a menu without items: no text then.
            if (static_cast<size_t>(hit) < m_arrMenuItem.size()) m_SelectText = m_arrMenuItem[static_cast<size_t>(hit)];
            m_SelectIndex = hit;
        }
    }
    // Counted down after the click test, so a lock of 5 refuses the calls that see 5, 4, 3, 2 and
    // 1, and the sixth takes clicks again.
    if (m_LockCount > 0) --m_LockCount;
}

void SimpleMenu::Draw() {
    VOK_ASSERT(m_pIcon);
    m_pIcon->Draw();
    if (m_pIcon->GetState() != ICON_STATE_SHOW) return;
    // The same test as in Proc, so the highlight marks the item a push would choose; -1 equals no
    // item number and highlights nothing.
    const int hit = GetMenuHit();
    ImageFont::Begin();
    ImageFont::SetType(m_FontType);
    ImageFont::SetSpacing(0);
    switch (m_WindowMode) {
        case 0:
            for (uint32_t i = 0; i < m_arrMenuItem.size(); ++i) {
                ImageFont::SetColor(static_cast<int>(i) == hit ? HOVER_COLOR : TEXT_COLOR);
                ImageFont::Draw(CellLeft(i), CellTop(i), 1.0f, 0.0f, m_arrMenuItem[i].c_str());
            }
            break;
        case 1:
            ImageFont::SetColor(hit == 0 ? HOVER_COLOR : TEXT_COLOR);
            ImageFont::Draw(m_MinX + 5, m_MinY + 5, 1.0f, 0.0f, MAXIMIZE_LABEL);
            break;
        default: VOK_FAIL();
    }
    ImageFont::End();
}

void SimpleMenu::Open() {
    if (m_pIcon) m_pIcon->Open();
}

void SimpleMenu::Close() {
    if (m_pIcon) m_pIcon->Close();
}

// Mode and icon rectangle have to change together: the texts and the hit test follow m_WindowMode,
// while the panel follows the icon's rectangle.
void SimpleMenu::ToggleMinimize() {
    if (m_WindowMode == 0) {
        m_WindowMode = 1;
        SetWindow(1);
        m_LockCount = LOCK_FRAMES;
        Audio().Play(SOUND_CLOSE);
    } else {
        m_WindowMode = 0;
        SetWindow(0);
        m_LockCount = LOCK_FRAMES;
        Audio().Play(SOUND_OPEN);
    }
}

}  // namespace Vok
