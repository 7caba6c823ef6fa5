#pragma once
// Fixed-size checked arrays, checked integer-to-enumeration casts and wrap-around enumeration steps.
#include <vector>

#include "vok/system/AssertReport.h"

namespace Vok {

template <class T>
class Array {
public:
    explicit Array(int size) : m_Size(0) {
        if (size < 0) VOK_ASSERT(!"invalid Array construction!");
        m_Size = size;
        m_Data.resize(static_cast<size_t>(size));
    }

    T& operator[](int index) {
        VOK_ASSERT(index>=0 && index<m_Size);
        return m_Data[static_cast<size_t>(index)];
    }
    const T& operator[](int index) const {
        VOK_ASSERT(index>=0 && index<m_Size);
        return m_Data[static_cast<size_t>(index)];
    }

    int GetSize() const { return m_Size; }

    int m_Size;

private:
    std::vector<T> m_Data;
};

// The owning holder of a class's private implementation (m_pImpl): IsEnable() tells whether it
// holds an object.
template <class T>
class ImplPtr {
public:
    ImplPtr() = default;
    explicit ImplPtr(T* p) : m_p(p) {}
    ~ImplPtr() { delete m_p; }
    ImplPtr(const ImplPtr&) = delete;
    ImplPtr& operator=(const ImplPtr&) = delete;

    bool IsEnable() const { return m_p != nullptr; }
    void Reset(T* p = nullptr) {
        T* old = m_p;
        m_p = p;
        delete old;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }

private:
    T* m_p = nullptr;
};

}  // namespace Vok

// Accepts startEnum to sentryEnum inclusive (signed comparisons).
template <class E>
E SafeIntToEnumCast(int value, int startEnum, int sentryEnum) {
    VOK_ASSERT(sentryEnum>startEnum);
    VOK_ASSERT(value>=startEnum);
    VOK_ASSERT(value<=sentryEnum);
    return static_cast<E>(value);
}

// value + 1, or 0 after sentryEnum - 1 (unsigned comparison: a negative value counts as large).
template <class E>
E EnumPlusplusLoop(E value, E sentryEnum) {
    const int startEnum = 0;
    VOK_ASSERT_TEXT(static_cast<int>(sentryEnum) > startEnum, "sentryEnum>startEnum");
    if (static_cast<unsigned int>(value) < static_cast<unsigned int>(sentryEnum) - 1u)
        return static_cast<E>(static_cast<int>(value) + 1);
    return static_cast<E>(0);
}

// value - 1, or sentryEnum - 1 below 1 (unsigned comparison).
template <class E>
E EnumMinusminusLoop(E value, E sentryEnum) {
    const int startEnum = 0;
    VOK_ASSERT_TEXT(static_cast<int>(sentryEnum) > startEnum, "sentryEnum>startEnum");
    if (static_cast<unsigned int>(value) > 0u) return static_cast<E>(static_cast<int>(value) - 1);
    return static_cast<E>(static_cast<int>(sentryEnum) - 1);
}

// Whether a looked-up object exists. Lookups hand out pointers, so the check really happens.
template <class T>
bool IsEnableReference(const T* refValue) {
    VOK_ASSERT_TEXT(refValue != nullptr, "&refValue!=NULL");
    return refValue != nullptr;
}
