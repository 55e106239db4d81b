#pragma once
// The common interface of the base library's value objects and of the records kept in its maps
// and vectors: type code, identity, byte and text forms, and ordering against another object.

#include <stdexcept>

class BoolObj_RQB;
class BufferObj_RQB;
class IntObj_RQB;
class StringObj_RQB;

namespace base {

// Thrown by ConvertToCompatibleObject when the object has another type code.
class IncompatibleObjectError : public std::runtime_error {
public:
    IncompatibleObjectError() : std::runtime_error("Reference from not compatible object") {}
};

// Thrown by the integer and byte objects' division and remainder by a zero divisor.
class DivisionByZeroError : public std::domain_error {
public:
    DivisionByZeroError() : std::domain_error("Division by zero") {}
};

// Version and class id answered by every value class of this library.
inline constexpr int kValueObjVersion = 1;
inline constexpr int kValueObjClassId = 0x51209;

} // namespace base

// Virtual operations in the order of the class's table. IsGreater and IsLess answer false for an
// object of another type code and never throw for it.
class BaseObj_RQB {
public:
    virtual ~BaseObj_RQB() = default;
    virtual IntObj_RQB GetTypeCode() const = 0;
    virtual IntObj_RQB GetVersion() const;
    virtual StringObj_RQB GetClassName() const = 0;
    virtual IntObj_RQB GetClassId() const = 0;
    virtual BaseObj_RQB* AsBase();
    virtual void ReservedHook();
    virtual BufferObj_RQB ToBuffer() const = 0;
    virtual StringObj_RQB ToString() const = 0;
    virtual BoolObj_RQB IsGreater(const BaseObj_RQB& other) const = 0;
    virtual BoolObj_RQB IsLess(const BaseObj_RQB& other) const = 0;
    virtual void Clear() = 0;

protected:
    BaseObj_RQB() = default;
    BaseObj_RQB(const BaseObj_RQB&) = default;
    BaseObj_RQB& operator=(const BaseObj_RQB&) = default;
};
