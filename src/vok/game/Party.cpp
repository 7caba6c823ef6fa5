/*
 * Holds up to three borrowed character pointers, filled from the front, and passes the steps,
 * updates and drawing on to them. Slot order is walking order: Move asks slot 0 first, and only if
 * that step is taken does each later slot step toward the one before it. Clearing or destroying
 * the party deletes no character.
 */
#include "vok/game/Party.h"

#include "vok/game/Character.h"

namespace Vok {

Party::Party() : m_aPartyMember(MEMBER_MAX) { Clear(); }

Party::~Party() { Clear(); }

void Party::AddMember(Character* pRefData) {
    VOK_ASSERT(pRefData);
    int i = 0;
    for (; i < m_aPartyMember.GetSize(); ++i) {
        if (m_aPartyMember[i] == nullptr) break;
    }
    // With three slots filled the search ends at i == 3, so a fourth member trips this.
    VOK_ASSERT(i!=m_aPartyMember.GetSize());
    m_aPartyMember[i] = pRefData;
}

void Party::Move(int direction) {
    // Every centre is read before anyone moves: positions change only when the characters'
    // animations are updated later in the frame.
    if (!m_aPartyMember[0]->MoveDirection(direction)) return;
    for (int i = 1; i < m_aPartyMember.GetSize(); ++i) {
        Character* member = m_aPartyMember[i];
        Character* ahead = m_aPartyMember[i - 1];
        // Slots fill from the front, so the first empty one ends the row.
        if (member == nullptr) break;
        if (member == ahead) continue;
        const Point mine = member->GetCenter();
        const Point target = ahead->GetCenter();
        if (mine == target) continue;
        int step;
        // East and west come first: from (32, 64) toward (64, 96) the step is east, and the
        // vertical gap waits for a later move.
        if (target.x > mine.x) step = CHARACTER_DIRECTION_EAST;
        else if (target.x < mine.x) step = CHARACTER_DIRECTION_WEST;
        else if (target.y > mine.y) step = CHARACTER_DIRECTION_SOUTH;
        else step = CHARACTER_DIRECTION_NORTH;
        member->MoveDirection(step);
    }
}

Character* Party::GetPartyMember(int lineIdx) {
    VOK_ASSERT(m_aPartyMember.GetSize()>lineIdx);
    return m_aPartyMember[lineIdx];
}

int Party::GetMemberNum() const {
    int n = 0;
    while (n < m_aPartyMember.GetSize() && m_aPartyMember[n] != nullptr) ++n;
    return n;
}

void Party::Proc() {
    for (int i = 0; i < m_aPartyMember.GetSize(); ++i)
        if (m_aPartyMember[i]) m_aPartyMember[i]->Proc();
}

void Party::Draw() {
    for (int i = m_aPartyMember.GetSize() - 1; i >= 0; --i)
        if (m_aPartyMember[i]) m_aPartyMember[i]->Draw();
}

void Party::Clear() {
    for (int i = 0; i < m_aPartyMember.GetSize(); ++i) m_aPartyMember[i] = nullptr;
}

}  // namespace Vok
