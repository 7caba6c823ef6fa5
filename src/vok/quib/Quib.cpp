/*
 * Builds and frees the hand-over tree; deleting a node deletes its items recursively, so a node
 * may have one owner only, and link is left alone.
 */
#include "vok/quib/Quib.h"

QuibNode::QuibNode(const wchar_t* text, int length) : name(length), link(nullptr), number(-1) {
    if (length > 0) {
        wchar_t* first = &name[0];
        for (int i = 0; i < length; ++i) first[i] = text[i];
    }
}

QuibNode::~QuibNode() {
    for (QuibNode* n : items) delete n;
}

Quib::Quib(const std::wstring& text)
    : items(new std::vector<QuibNode*>()), root(new QuibNode(text.c_str(), static_cast<int>(text.size()))), count(0) {}

Quib::~Quib() {
    delete root;
    if (items)
        for (QuibNode* n : *items) delete n;
    delete items;
}

Quib*& Quib::Create(Quib*& p) {
    // p is simply overwritten, so a tree it still holds must be deleted first.
    p = new Quib(L"");
    p->items->clear();
    return p;
}

void Quib::Delete(Quib*& p) {
    if (p) delete p;
    p = nullptr;
}
