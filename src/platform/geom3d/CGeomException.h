#pragma once
// The geometry kit's exception: an integer code naming what could not be built. Thrown by value,
// caught by reference, inside the geometry code and its direct callers.

#include <stdexcept>

class CGeomException : public std::runtime_error {
public:
    // The codes: 1, two directions that had to differ are parallel (a zero vector included).
    static constexpr int kParallel = 1;

    explicit CGeomException(int code);

    [[nodiscard]] int Code() const { return m_code; }

private:
    int m_code;
};
