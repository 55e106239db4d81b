#pragma once
// The owning list of scene objects: a singly linked chain of nodes, each owning one object, and
// its iterator (Reset; while HasCurrent: Current; Advance).

#include "view3d/CGLObject.h"

#include <memory>

class CListNodeOfCGLObject {
public:
    explicit CListNodeOfCGLObject(std::unique_ptr<CGLObject> object)
        : m_object(std::move(object)) {}

    [[nodiscard]] CGLObject* Object() const { return m_object.get(); }
    [[nodiscard]] CListNodeOfCGLObject* Next() const { return m_next.get(); }

private:
    friend class CListOfCGLObject;
    std::unique_ptr<CGLObject> m_object;
    std::unique_ptr<CListNodeOfCGLObject> m_next;
};

class CListOfCGLObject {
public:
    CListOfCGLObject() = default;
    ~CListOfCGLObject() { Clear(); }
    CListOfCGLObject(const CListOfCGLObject&) = delete;
    CListOfCGLObject& operator=(const CListOfCGLObject&) = delete;

    // Takes the object; a null one is not appended.
    void Append(std::unique_ptr<CGLObject> object);
    [[nodiscard]] bool IsEmpty() const { return m_head == nullptr; }
    // Destroys every object and node, from the head.
    void Clear();
    [[nodiscard]] CListNodeOfCGLObject* Head() const { return m_head.get(); }

private:
    std::unique_ptr<CListNodeOfCGLObject> m_head;
    CListNodeOfCGLObject* m_tail = nullptr;
};

class CListIteratorOfListOfCGLObject {
public:
    explicit CListIteratorOfListOfCGLObject(const CListOfCGLObject& list)
        : m_list(&list), m_current(list.Head()) {}

    void Reset() { m_current = m_list->Head(); }
    [[nodiscard]] bool HasCurrent() const { return m_current != nullptr; }
    [[nodiscard]] CGLObject* Current() const {
        return m_current == nullptr ? nullptr : m_current->Object();
    }
    void Advance() {
        if (m_current != nullptr) {
            m_current = m_current->Next();
        }
    }

private:
    const CListOfCGLObject* m_list;
    CListNodeOfCGLObject* m_current;
};
