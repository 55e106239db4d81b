#pragma once
// The formula language of math channels: token kinds, opcodes of the compiled code and the
// read-only tables (separators, operators, functions, messages) that the engine and the
// math-channel dialog share.

#include <cstdint>
#include <string_view>

// A channel name a formula may use.
struct SSimboloMath {
    uint8_t m_kind = 0; // channels::kTokenTestChannel or channels::kTokenListChannel
    char m_name[33] = {};
    uint16_t m_index = 0; // row in the test, or position in the caller's list
};

// One token of a formula; start and end are the positions of its first and last character.
struct STokenMath {
    uint8_t m_kind = 0;
    uint16_t m_start = 0;
    uint16_t m_end = 0;
    uint16_t m_index = 0;    // constant or symbol index
    uint16_t m_argCount = 0; // functions
    float m_value = 0.0f;    // numbers
};

// One entry of the function table.
struct SFunzioneMath {
    uint8_t m_code = 0;
    char m_name[33] = {};
    int16_t m_argCount = 0;
    char m_hint[100] = {};
};

namespace channels {

// Token kinds. Function tokens carry their function code (64..101) as their kind.
inline constexpr uint8_t kTokenEnd = 1;
inline constexpr uint8_t kTokenComma = 2;
inline constexpr uint8_t kTokenOpen = 3;
inline constexpr uint8_t kTokenClose = 4;
inline constexpr uint8_t kTokenNumber = 17;
inline constexpr uint8_t kTokenPlus = 32;
inline constexpr uint8_t kTokenMinus = 33;
inline constexpr uint8_t kTokenTimes = 34;
inline constexpr uint8_t kTokenDivide = 35;
inline constexpr uint8_t kTokenPower = 36;
inline constexpr uint8_t kTokenConstant = 49;
inline constexpr uint8_t kTokenTestChannel = 51;
inline constexpr uint8_t kTokenListChannel = 52;
inline constexpr uint8_t kTokenFirstFunction = 64;
inline constexpr uint8_t kTokenLastFunction = 101;
inline constexpr uint8_t kTokenUnknown = 126;
inline constexpr uint8_t kTableEnd = 127; // closes every table; also "no such function"

// Function codes the engine treats specially.
inline constexpr uint8_t kFnDeriv = 75;
inline constexpr uint8_t kFnInteg = 76;
inline constexpr uint8_t kFnLapInteg = 77;
inline constexpr uint8_t kFnTime = 88;
inline constexpr uint8_t kFnBikeAngle = 89;
inline constexpr uint8_t kFnGear = 90;
inline constexpr uint8_t kFnSlip = 91;
inline constexpr uint8_t kFnBikeAccLat = 92;
inline constexpr uint8_t kFnBikeCornRad = 93;

// The functions whose calls keep a state from sample to sample, each call a slot of its own:
// the index of the function's call counter (deriv, integ, lap_integ, time, slip, gear), or -1.
inline constexpr int kStatefulFunctions = 6;
[[nodiscard]] int StatefulFunctionSlot(uint8_t functionCode);

// Opcodes of the compiled code, by their stored numbers. A call's opcode is its function code
// minus kCallOffset. Pushes carry a flag byte 1 and an operand: a f32 value (6 bytes in all) or a
// u16 constant index, test row or list position (4 bytes); operators are one byte; calls carry
// their argument count (2 bytes).
enum class MathOp : uint8_t {
    PushNumber = 0,
    PushConstant = 1,
    PushChannel = 3,
    PushListChannel = 4,
    Add = 5,
    Subtract = 6,
    Multiply = 7,
    Divide = 8,
    Power = 9,
    Sqrt = 10,
    Exp = 11,
    Log10 = 12,
    Ln = 13,
    Sin = 14,
    Cos = 15,
    Tan = 16,
    Asin = 17,
    Acos = 18,
    Atan = 19,
    Abs = 20,
    Deriv = 21,
    Integ = 22,
    LapInteg = 23,
    Min = 24,
    Med = 25,
    Max = 26,
    HighPass = 27,
    LowPass = 28,
    BandPass = 29,
    BitAnd = 30,
    BitOr = 31,
    BitXor = 32,
    // 33 would be function 87, which does not exist.
    Time = 34,
    BikeAngle = 35,
    Gear = 36,
    Slip = 37,
    BikeAccLat = 38,
    BikeCornRad = 39,
    Gt = 40,
    Ge = 41,
    Lt = 42,
    Le = 43,
    Eq = 44,
    Ne = 45,
    If = 46,
    Atan2 = 47,
    // Never in compiled code: the evaluator's own forms of a power by a constant exponent.
    Square = 48,
    PowerBy = 49,
};
inline constexpr uint8_t kCallOffset = 54;
inline constexpr MathOp kOpFirstCall = MathOp::Sqrt;
inline constexpr MathOp kOpLastCall = MathOp::Atan2;

// The opcode's stored byte, and the call opcode of a function code.
constexpr uint8_t OpByte(MathOp op) {
    return static_cast<uint8_t>(op);
}
constexpr MathOp CallOp(uint8_t functionCode) {
    return static_cast<MathOp>(functionCode - kCallOffset);
}
static_assert(CallOp(kTokenFirstFunction) == kOpFirstCall);
static_assert(CallOp(kTokenLastFunction) == kOpLastCall);
static_assert(CallOp(kFnDeriv) == MathOp::Deriv && CallOp(kFnLapInteg) == MathOp::LapInteg);
static_assert(CallOp(kFnTime) == MathOp::Time && CallOp(kFnGear) == MathOp::Gear);
static_assert(CallOp(kFnSlip) == MathOp::Slip && CallOp(kFnBikeCornRad) == MathOp::BikeCornRad);

// Bytes of the instruction starting with an opcode; 0 for a byte that is no opcode.
[[nodiscard]] int InstructionLength(uint8_t opcode);

struct SMathCharKind {
    char m_character = 0;
    uint8_t m_kind = 0;
};

// The separators (the terminating zero, ",", "(", ")") and the operators ("+-*/^"), each
// closed by an entry of kind kTableEnd.
extern const SMathCharKind kMathSeparators[5];
extern const SMathCharKind kMathOperators[6];

// The 37 functions in table order, closed by code kTableEnd with an empty name and hint "()".
extern const SFunzioneMath kMathFunctions[38];

// The entry of a function code, or null.
[[nodiscard]] const SFunzioneMath* FindMathFunction(uint8_t code);

struct SMathMessage {
    int m_code = 0;
    const char* m_key = "";
    const char* m_text = ""; // English text, padded with blanks to 62 characters
};

// The compile messages; the last entry (code -1) stands for every code not listed.
extern const SMathMessage kMathMessages[13];
inline constexpr const char* kMathMessageTable = "MSG_TABLE_MATH";

// The "%f" scan of the formula language and the set files: leading blanks, then as much of a
// decimal number as reads, rounded once to a float. False when nothing reads.
[[nodiscard]] bool ScanFloat(std::string_view text, float& value);

} // namespace channels
