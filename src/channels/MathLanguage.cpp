/*
 * Holds the symbol, function and message tables of the formula language, with lookups by function
 * code or opcode and the scan of a number into a float. One numbering ties the parts together: a
 * function's table code is also its token kind, and less kCallOffset it is its opcode, so sqrt is
 * 64 in the table and 10 in compiled code. A new or renumbered function therefore has to agree
 * with MathOp, InstructionLength and, if it keeps state, StatefulFunctionSlot.
 */
#include "channels/MathLanguage.h"

#include "platform/NumberText.h"

#include <charconv>

namespace channels {

// The character '\0' occurs twice: first as the real end-of-formula separator, last as the table's
// close. A search must therefore stop on the kind kTableEnd, not on the character.
const SMathCharKind kMathSeparators[5] = {
    {'\0', kTokenEnd}, {',', kTokenComma}, {'(', kTokenOpen}, {')', kTokenClose}, {'\0', kTableEnd},
};

const SMathCharKind kMathOperators[6] = {
    {'+', kTokenPlus},   {'-', kTokenMinus}, {'*', kTokenTimes},
    {'/', kTokenDivide}, {'^', kTokenPower}, {'\0', kTableEnd},
};

// Code 87 is absent, so a code cannot be turned into an index by subtraction: abs (74) sits at
// index 10, but time (88) at index 23, not 24. Use FindMathFunction.
const SFunzioneMath kMathFunctions[38] = {
    {64, "sqrt", 1, "(ChanOrValGreaterOrEqualToZero)"},
    {65, "exp", 1, "(ChanOrVal)"},
    {66, "log", 1, "(ChanOrValGreaterThanZero)"},
    {67, "ln", 1, "(ChanOrValGreaterThanZero)"},
    {68, "sin", 1, "(ChanOrValRadians)"},
    {69, "cos", 1, "(ChanOrValRadians)"},
    {70, "tan", 1, "(ChanOrValRadians)"},
    {71, "asin", 1, "(ChanOrValBetweenMinusOneAndPlusOne)"},
    {72, "acos", 1, "(ChanOrValBetweenMinusOneAndPlusOne)"},
    {73, "atan", 1, "(ChanOrValBetweenMinusOneAndPlusOne)"},
    {74, "abs", 1, "(ChanOrVal)"},
    {75, "deriv", 1, "(ChanOrVal)"},
    {76, "integ", 1, "(ChanOrVal)"},
    {77, "lap_integ", 1, "(ChanOrVal)"},
    {78, "min", 2, "(ChanOrVal,ChanOrVal)"},
    {79, "med", 2, "(ChanOrVal,ChanOrVal)"},
    {80, "max", 2, "(ChanOrVal,ChanOrVal)"},
    {81, "high_pass", 2, "(ChanOrVal,LowThreshold)"},
    {82, "low_pass", 2, "(ChanOrVal,HighThreshold)"},
    {83, "band_pass", 3, "(ChanOrVal,LowThreshold,HighThreshold)"},
    {84, "bit_and", 2, "(ChanOrVal,ChanOrVal)"},
    {85, "bit_or", 2, "(ChanOrVal,ChanOrVal)"},
    {86, "bit_xor", 2, "(ChanOrVal,ChanOrVal)"},
    {88, "time", 0, ""},
    {89, "bike_angle", 2, "(SPEED,GYRO)"},
    {90, "gear", 4, "(RPM,SPEED,minGearN,maxGearN)"},
    {91, "slip", 2, "(RPM,SPEED)"},
    {92, "bike_acclat", 2, "(SPEED,GYRO)"},
    {93, "bike_cornrad", 2, "(SPEED,GYRO)"},
    {94, "GT", 2, "(Greater,than)"},
    {95, "GE", 2, "(GreaterOrEqual,to)"},
    {96, "LT", 2, "(Lower,than)"},
    {97, "LE", 2, "(LowerOrEqual,to)"},
    {98, "EQ", 2, "(Equal,to)"},
    {99, "NE", 2, "(Different,from)"},
    {100, "IF", 3, "(condition,ifTrue,ifFalse)"},
    {101, "atan2", 2, "(ChanOrVal_X,ChanOrVal_Y)"},
    {kTableEnd, "", 0, "()"},
};

// Codes are not indexes: 103 is at index 4.
const SMathMessage kMathMessages[13] = {
    {0, "ID_MSGAPP_252", "Ok, the formule has been correctly interpreted                "},
    {100, "ID_MSGAPP_253", "Error: unknown symbol                                         "},
    {101, "ID_MSGAPP_254", "Error: the memory is not enough to interpret the formule      "},
    {102, "ID_MSGAPP_255", "Error: an identifier, a constant or a symbol is unknown       "},
    {103, "ID_MSGAPP_256", "Error: the open and closed brackets don't match               "},
    {104, "ID_MSGAPP_257", "Error: there is a closed bracket without an opened one        "},
    {105, "ID_MSGAPP_258", "Error: the number of parameters of the function is not correct"},
    {106, "ID_MSGAPP_259", "Error: a closed bracket is needed                             "},
    {107, "ID_MSGAPP_260", "Error: expression closing brackets not found                  "},
    {108, "ID_MSGAPP_261", "Error: the element is not correct                             "},
    {109, "ID_MSGAPP_262", "Error: a separation comma is needed                           "},
    {110, "ID_MSGAPP_263", "Error: the formule string is empty                            "},
    {-1, "ID_MSGAPP_264", "General error: it is not possible to interpretate the formula "},
};

int InstructionLength(uint8_t opcode) {
    switch (static_cast<MathOp>(opcode)) {
    case MathOp::PushNumber:
        return 6;
    case MathOp::PushConstant:
    case MathOp::PushChannel:
    case MathOp::PushListChannel:
        return 4;
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::Power:
        return 1;
    default:
        // Calls span opcodes 10 to 47, so the evaluator's own 48 and 49 give 0. Code that steps
        // through instructions must stop on 0, since adding it would never advance.
        return opcode >= OpByte(kOpFirstCall) && opcode <= OpByte(kOpLastCall) ? 2 : 0;
    }
}

// Slots run from 0 to 5 without gaps and can index an array of kStatefulFunctions counters once -1
// is ruled out. They do not follow code order: slip (91) is 4 and gear (90) is 5.
int StatefulFunctionSlot(uint8_t functionCode) {
    switch (functionCode) {
    case kFnDeriv:
        return 0;
    case kFnInteg:
        return 1;
    case kFnLapInteg:
        return 2;
    case kFnTime:
        return 3;
    case kFnSlip:
        return 4;
    case kFnGear:
        return 5;
    default:
        return -1;
    }
}

const SFunzioneMath* FindMathFunction(uint8_t code) {
    for (const SFunzioneMath& f : kMathFunctions) {
        // Leaving before the comparison makes a search for code 127 return null instead of the
        // closing entry.
        if (f.m_code == kTableEnd) {
            break;
        }
        if (f.m_code == code) {
            return &f;
        }
    }
    return nullptr;
}

// Scans twice: the double pass finds how many characters form the number, the float pass gives the
// value. On failure value is left untouched.
bool ScanFloat(std::string_view text, float& value) {
    double d = 0.0;
    std::size_t consumed = 0;
    if (!platform::ScanDouble(text, d, &consumed) || consumed == 0) {
        return false;
    }
    // Read the same characters straight into a float, so a text is rounded once, as a float
    // scan would; from_chars takes neither blanks nor a plus sign.
    std::string_view number = text.substr(0, consumed);
    while (!number.empty() && (number.front() == ' ' || number.front() == '\t')) {
        number.remove_prefix(1);
    }
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
    }
    float f = 0.0f;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), f);
    // The double is the fallback when from_chars fails or stops early. For 1e-60, too small for a
    // float, it reports out of range and leaves f unset by the text, so the cast of d supplies the
    // result, 0.
    value =
        r.ec == std::errc() && r.ptr == number.data() + number.size() ? f : static_cast<float>(d);
    return true;
}

} // namespace channels
