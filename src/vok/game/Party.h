#pragma once
// The group of up to three characters that walks together: the leader in slot 0 takes the
// player's steps, each follower steps toward the tile the member ahead of it stood on.
#include "vok/utile/_Template.h"

namespace Vok {

class Character;

class Party {
public:
    static constexpr int MEMBER_MAX = 3;

    Party();
    ~Party();
    Party(const Party&) = delete;
    Party& operator=(const Party&) = delete;

    // Puts the character (not owned) into the first empty slot.
    void AddMember(Character* pRefData);
    // The leader's step in a direction, and each follower's step after the member ahead.
    void Move(int direction);
    // The character of a slot, null for an empty one.
    Character* GetPartyMember(int lineIdx);
    // Filled slots counted from slot 0 up to the first empty one.
    int GetMemberNum() const;
    // Proc of each member, leader first.
    void Proc();
    // Draw of each member from the last slot to the first: the leader over its followers.
    void Draw();
    void Clear();

    Array<Character*> m_aPartyMember;
};

}  // namespace Vok
