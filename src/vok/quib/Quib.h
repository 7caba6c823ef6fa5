#pragma once
// The hand-over tree given to every new scene's Init: a root node with a name, meant to carry
// named items from one scene to the next. Every scene change makes it empty and deletes it right
// after the new scene's Init.
#include <string>
#include <vector>

#include "vok/utile/_Template.h"

class QuibNode {
public:
    // The name is exactly `length` characters of `name` (no terminating zero).
    QuibNode(const wchar_t* name, int length);
    ~QuibNode();

    Vok::Array<wchar_t> name;
    std::vector<QuibNode*> items;
    QuibNode* link;  // not owned
    int number;
};

class Quib {
public:
    explicit Quib(const std::wstring& name);
    ~Quib();
    Quib(const Quib&) = delete;
    Quib& operator=(const Quib&) = delete;

    // Makes a tree with the empty name into p (returned).
    static Quib*& Create(Quib*& p);
    // Deletes the tree when there is one; p becomes null.
    static void Delete(Quib*& p);

    std::vector<QuibNode*>* items;
    QuibNode* root;
    int count;
};
