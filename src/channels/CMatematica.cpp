/*
 * Compiles the text of a formula into stack code in postfix order. SetIdentifiers and SetFormula
 * load the names and the text, Tokenize splits the text into tokens and runs CheckTokens on them,
 * and Parse walks those tokens by recursive descent and writes bytes into m_code. The steps share
 * the formula buffer, the symbol list, the token list and the parser's cursor, so they have to run
 * in that order. A failure travels as false with a numeric code and a position, and
 * GetCompileMessage turns the code into text.
 */
#include "channels/CMatematica.h"

#include "base/CVEKGestioneUtility.h"
#include "channels/IMathTest.h"
#include "platform/AllocationFailure.h"
#include "platform/AsciiText.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace channels;

namespace {

// Names and formulas are padded with spaces and tabs only.
constexpr std::string_view kNameBlanks = " \t";

// The text of a zero-terminated fixed-width field.
std::string_view FieldText(const char* field, std::size_t width) {
    // strnlen stops at the field's width, so a name that fills its field and has no terminating
    // zero is still read within bounds.
    return {field, ::strnlen(field, width)};
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsFormulaCharacter(unsigned char c) {
    // strchr would also find a zero byte, so Tokenize asks only about characters before the
    // terminator. The parameter is unsigned so that accented letters compare as 128 and above
    // where char is signed.
    return IsLetter(c) || IsDigit(c) || c >= 128 || std::strchr("+-*/^(),. _#", c) != nullptr;
}

// Characters that end an identifier (besides the terminating zero).
bool EndsIdentifier(unsigned char c) {
    // Blanks, points and digits do not end a name, so a channel called "Wheel speed 2" is read as
    // one identifier.
    return c == 0 || std::strchr("+-*/^(),", c) != nullptr;
}

// The table has to close with an entry of kind kTableEnd, which stops the loop and doubles as the
// answer for a character not found.
uint8_t FindCharKind(const SMathCharKind* table, char c) {
    for (; table->m_kind != kTableEnd; ++table) {
        if (table->m_character == c) {
            return table->m_kind;
        }
    }
    return kTableEnd;
}

bool IsFunctionKind(uint8_t kind) {
    return kind >= kTokenFirstFunction && kind <= kTokenLastFunction;
}

} // namespace

CMatematica::CMatematica(const CUnitPreferences* unitPreferences, std::string programFolder)
    : m_unitPreferences(unitPreferences), m_programFolder(std::move(programFolder)) {
    // The set files come first: this step creates a missing working set, which the next one reads.
    m_setFilesReady = InitSetFiles();
    ReadMathChannelsFile();
}

CMatematica::CMatematica(const CUnitPreferences* unitPreferences)
    : CMatematica(unitPreferences, CVEKGestioneUtility::GetExeFolder()) {}

CMatematica::~CMatematica() = default;

// Appends without clearing, so names from an earlier call stay until ClearIdentifiers and win over
// later equals, because the lookup takes the first match. By the same rule a test channel hides a
// list channel of the same name.
void CMatematica::SetIdentifiers(const IMathChannelTable* table,
                                 const std::vector<SCanaleMath>* list) {
    if (table != nullptr) {
        const int count = table->GetChannelCount();
        // Symbols and compiled code carry a 16-bit index, so rows past 65535 cannot be named.
        for (int row = 0; row < count && row <= 0xFFFF; ++row) {
            const int32_t function = table->GetChannelSensorFunction(row);
            if (function == 95 || function == 97) {
                continue;
            }
            SSimboloMath s;
            s.m_kind = kTokenTestChannel;
            const std::string name = table->GetChannelName(row);
            const std::string_view text = FieldText(name.c_str(), name.size());
            // A longer name is cut to the field, less one byte for the terminator, and a formula
            // then has to use the cut name.
            std::memcpy(s.m_name, text.data(), std::min(text.size(), sizeof s.m_name - 1));
            // This is the table's row, not the symbol's position: with row 1 skipped, row 2
            // becomes the second symbol but still carries 2.
            s.m_index = static_cast<uint16_t>(row);
            m_symbols.push_back(s);
        }
    }
    if (list != nullptr) {
        for (std::size_t i = 0; i < list->size() && i <= 0xFFFF; ++i) {
            SSimboloMath s;
            s.m_kind = kTokenListChannel;
            const SCanaleMath& c = (*list)[i];
            const std::string_view text = FieldText(c.m_name, sizeof c.m_name);
            std::memcpy(s.m_name, text.data(), std::min(text.size(), sizeof s.m_name - 1));
            s.m_index = static_cast<uint16_t>(i);
            m_symbols.push_back(s);
        }
    }
}

// Text after an embedded zero is ignored and bytes past the 255th are dropped without notice.
// Clearing the whole buffer first supplies the terminator.
void CMatematica::SetFormula(std::string_view text) {
    const std::size_t n = std::min(::strnlen(text.data(), text.size()),
                                   static_cast<std::size_t>(kFormulaCapacity - 1));
    std::memset(m_formula, 0, sizeof m_formula);
    std::memcpy(m_formula, text.data(), n);
}

// --- Tokenizer ---------------------------------------------------------------------------------

bool CMatematica::AppendToken(const STokenMath& token) {
    // Lack of memory becomes a plain false here, which the callers turn into code 101.
    try {
        m_tokens.push_back(token);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        return false;
    }
    return true;
}

// The search order decides clashes: a constant hides a channel, and both hide a function, so a
// channel named like a function makes that function unreachable. The comparison is case-sensitive.
void CMatematica::LookUpIdentifier(std::string_view name, STokenMath& token) const {
    for (std::size_t i = 0; i < m_constants.size(); ++i) {
        const SCostanteMath& c = m_constants[i];
        if (platform::TrimBlanks(FieldText(c.m_name, sizeof c.m_name), kNameBlanks) == name) {
            token.m_kind = kTokenConstant;
            token.m_index = static_cast<uint16_t>(i);
            return;
        }
    }
    for (const SSimboloMath& s : m_symbols) {
        if (platform::TrimBlanks(FieldText(s.m_name, sizeof s.m_name), kNameBlanks) == name) {
            token.m_kind = s.m_kind;
            token.m_index = s.m_index;
            return;
        }
    }
    for (const SFunzioneMath& f : kMathFunctions) {
        if (f.m_code == kTableEnd) {
            break;
        }
        if (FieldText(f.m_name, sizeof f.m_name) == name) {
            token.m_kind = f.m_code;
            token.m_argCount = static_cast<uint16_t>(f.m_argCount);
            return;
        }
    }
    token.m_kind = kTokenUnknown;
}

// The characters are checked first, so a bad one is reported before any token exists. A successful
// run leaves an end token last in the list, which the parser uses as its stop mark.
bool CMatematica::Tokenize(int& code, int& position, int* length) {
    ClearTokens();
    if (length != nullptr) {
        *length = 1;
    }
    m_formula[kFormulaCapacity - 1] = '\0';
    const int n = static_cast<int>(std::strlen(m_formula));
    for (int i = 0; i < n; ++i) {
        if (!IsFormulaCharacter(static_cast<unsigned char>(m_formula[i]))) {
            code = 100;
            position = i;
            return false;
        }
    }
    // Every step moves on by at least one character; the terminating zero ends the loop.
    for (int i = 0;;) {
        const unsigned char c = static_cast<unsigned char>(m_formula[i]);
        uint8_t kind = FindCharKind(kMathSeparators, static_cast<char>(c));
        if (kind == kTableEnd) {
            kind = FindCharKind(kMathOperators, static_cast<char>(c));
        }
        int result = 0; // or the failure's code
        if (kind != kTableEnd) {
            STokenMath t;
            t.m_kind = kind;
            t.m_start = t.m_end = static_cast<uint16_t>(i);
            result = AppendToken(t) ? 0 : 101;
            // The end token is appended before the loop stops, so it is part of the list and of
            // its count.
            if (result == 0 && kind == kTokenEnd) {
                break;
            }
            ++i;
        } else if (IsDigit(c) || c == '.') {
            result = ReadNumberToken(i, position, length);
        } else if (IsLetter(c) || c >= 128 || c == '_' || c == '#') {
            result = ReadIdentifierToken(i);
        } else {
            // A character that starts no token is stepped over without leaving a trace.
            ++i;
        }
        if (result != 0) {
            code = result;
            if (result == 101) {
                position = 0;
            }
            return false;
        }
    }
    return CheckTokens(code, position);
}

// Takes digits and points only, so "1e5" gives the number 1 followed by the identifier "e5". A run
// with several points is handed over whole, and position and length then mark all of it.
int CMatematica::ReadNumberToken(int& i, int& position, int* length) {
    const int start = i;
    while (IsDigit(static_cast<unsigned char>(m_formula[i])) || m_formula[i] == '.') {
        ++i;
    }
    STokenMath t;
    t.m_kind = kTokenNumber;
    if (!ScanFloat(std::string_view(m_formula + start, i - start), t.m_value)) {
        position = start;
        if (length != nullptr) {
            *length = i - start;
        }
        return 100;
    }
    t.m_start = static_cast<uint16_t>(start);
    t.m_end = static_cast<uint16_t>(i - 1);
    return AppendToken(t) ? 0 : 101;
}

// In "speed * 2" the scan stops at the asterisk, index 6, and trimming leaves "speed" with start 0
// and end 4. An unknown name is not a failure here; CheckTokens reports it.
int CMatematica::ReadIdentifierToken(int& i) {
    const int start = i;
    while (!EndsIdentifier(static_cast<unsigned char>(m_formula[i]))) {
        ++i;
    }
    const std::string_view name =
        platform::TrimBlanks(std::string_view(m_formula + start, i - start), kNameBlanks);
    STokenMath t;
    LookUpIdentifier(name, t);
    t.m_start = static_cast<uint16_t>(start);
    t.m_end = static_cast<uint16_t>(start + static_cast<int>(name.size()) - 1);
    return AppendToken(t) ? 0 : 101;
}

// The first loop finds unknown names and unbalanced parentheses, the second counts the arguments
// of each function. The second relies on the balance proved by the first.
bool CMatematica::CheckTokens(int& code, int& position) const {
    const int count = static_cast<int>(m_tokens.size());
    int depth = 0;
    for (int k = 0; k < count; ++k) {
        const uint8_t kind = m_tokens[k].m_kind;
        if (kind == kTokenUnknown) {
            code = 102;
            position = k;
            return false;
        }
        if (kind == kTokenOpen) {
            ++depth;
        } else if (kind == kTokenClose && --depth < 0) {
            code = 104;
            position = k;
            return false;
        }
    }
    if (depth != 0) {
        code = 103;
        // A parenthesis left open is noticed only at the end, so the position is that of the last
        // token.
        position = count - 1;
        return false;
    }
    for (int k = 0; k < count; ++k) {
        if (!IsFunctionKind(m_tokens[k].m_kind)) {
            continue;
        }
        // Only commas at depth 1 belong to this call; deeper ones count as elements. For "max(a,
        // min(b, c))" the scan from max finds one separator, which fits two arguments, and the
        // inner comma is judged when k reaches min.
        int separators = 0;
        int elements = 0;
        depth = 0;
        for (int j = k + 1; j < count; ++j) {
            const uint8_t kind = m_tokens[j].m_kind;
            if (kind == kTokenOpen) {
                ++depth;
            } else if (kind == kTokenClose) {
                --depth;
            } else if (kind == kTokenComma && depth == 1) {
                ++separators;
            } else {
                ++elements;
            }
            // Without an opening parenthesis the depth is still 0 after one token and the scan
            // ends. A one-argument function passes this check that way, and ParsePrimary then
            // reports 106.
            if (depth == 0) {
                break;
            }
        }
        const int args = m_tokens[k].m_argCount;
        const bool ok = args > 0 ? (separators == args - 1 && elements >= 1)
                                 : (separators == 0 && elements == 0);
        if (!ok) {
            code = 105;
            position = k;
            return false;
        }
    }
    code = 0;
    position = count;
    return true;
}

// --- Parser ------------------------------------------------------------------------------------

const STokenMath& CMatematica::Current() const {
    // Clamping to the last token lets the parser look ahead without bounds checks. It needs at
    // least one token, which Parse ensures.
    return m_tokens[static_cast<std::size_t>(std::min(m_tokenIndex, m_tokenCount - 1))];
}

bool CMatematica::FailParse(int code) {
    m_parseCode = code;
    return false;
}

bool CMatematica::Emit(std::initializer_list<uint8_t> bytes) {
    // Room is checked for the whole instruction before its first byte is written, so the code
    // never ends in half an instruction.
    if (m_codeLength + static_cast<int>(bytes.size()) > kCodeCapacity) {
        return FailParse(101);
    }
    for (const uint8_t b : bytes) {
        m_code[m_codeLength++] = b;
    }
    return true;
}

// Writes six bytes, the value's bits lowest byte first: 1.0 has the bits 3F800000 and is stored as
// 00 00 80 3F. DecodeInstruction reads them back in the same order.
bool CMatematica::EmitNumber(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Emit({OpByte(MathOp::PushNumber), 1, static_cast<uint8_t>(bits),
                 static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                 static_cast<uint8_t>(bits >> 24)});
}

// Writes four bytes, the index low byte first: 300 becomes 44 and 1.
bool CMatematica::EmitIndexed(MathOp opcode, uint16_t index) {
    return Emit({OpByte(opcode), 1, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)});
}

bool CMatematica::Parse(int& code, int& position) {
    m_tokenCount = static_cast<int>(m_tokens.size());
    m_tokenIndex = 0;
    m_codeLength = 0;
    m_parseCode = 0;
    std::fill(std::begin(m_statefulCalls), std::end(m_statefulCalls), 0);
    // An empty formula has just the end token, so fewer than two tokens means there is nothing to
    // compile.
    if (m_tokenCount < 2) {
        code = 110;
        position = 0;
        return false;
    }
    if (!ParseExpression()) {
        code = m_parseCode;
        position = m_tokenIndex;
        m_codeLength = 0; // no half-compiled code is ever evaluated
        return false;
    }
    code = 0;
    position = m_tokenCount;
    return true;
}

// Emitting each operator right after its second operand makes the chain group to the left: "a-b-c"
// becomes a b - c -, that is (a-b)-c.
bool CMatematica::ParseLeftChain(bool (CMatematica::*operand)(), uint8_t firstToken, MathOp firstOp,
                                 uint8_t secondToken, MathOp secondOp) {
    if (!(this->*operand)()) {
        return false;
    }
    for (;;) {
        const uint8_t kind = Current().m_kind;
        if (kind != firstToken && kind != secondToken) {
            return true;
        }
        ++m_tokenIndex;
        if (!(this->*operand)() || !Emit({OpByte(kind == firstToken ? firstOp : secondOp)})) {
            return false;
        }
    }
}

bool CMatematica::ParseExpression() {
    return ParseLeftChain(&CMatematica::ParseSignedTerm, kTokenPlus, MathOp::Add, kTokenMinus,
                          MathOp::Subtract);
}

// The minus covers the whole term, so "-2^2" is -4. It is accepted at the start of every operand
// of plus and minus, as in "a + -b", but not after a times sign, where ParsePrimary answers 108.
bool CMatematica::ParseSignedTerm() {
    const bool negate = Current().m_kind == kTokenMinus;
    if (negate) {
        ++m_tokenIndex;
    }
    return ParseTerm() && (!negate || (EmitNumber(-1.0f) && Emit({OpByte(MathOp::Multiply)})));
}

bool CMatematica::ParseTerm() {
    return ParseLeftChain(&CMatematica::ParseFactor, kTokenTimes, MathOp::Multiply, kTokenDivide,
                          MathOp::Divide);
}

// Powers also group to the left: "2^3^2" is (2^3)^2 = 64.
bool CMatematica::ParseFactor() {
    if (!ParsePrimary()) {
        return false;
    }
    while (Current().m_kind == kTokenPower) {
        ++m_tokenIndex;
        if (!ParsePrimary() || !Emit({OpByte(MathOp::Power)})) {
            return false;
        }
    }
    return true;
}

// Failures leave the cursor on the token that did not fit, because Parse reports m_tokenIndex as
// the position.
bool CMatematica::ParsePrimary() {
    const STokenMath token = Current();
    switch (token.m_kind) {
    case kTokenNumber:
        ++m_tokenIndex;
        return EmitNumber(token.m_value);
    case kTokenConstant:
        ++m_tokenIndex;
        return EmitIndexed(MathOp::PushConstant, token.m_index);
    case kTokenTestChannel:
        ++m_tokenIndex;
        return EmitIndexed(MathOp::PushChannel, token.m_index);
    case kTokenListChannel:
        ++m_tokenIndex;
        return EmitIndexed(MathOp::PushListChannel, token.m_index);
    case kTokenOpen:
        ++m_tokenIndex;
        if (!ParseExpression()) {
            return false;
        }
        if (Current().m_kind != kTokenClose) {
            return FailParse(107);
        }
        ++m_tokenIndex;
        return true;
    default:
        break;
    }
    if (!IsFunctionKind(token.m_kind)) {
        return FailParse(108);
    }
    const int functionIndex = m_tokenIndex;
    ++m_tokenIndex;
    if (Current().m_kind != kTokenOpen) {
        return FailParse(106);
    }
    ++m_tokenIndex;
    const int args = token.m_argCount;
    for (int a = 0; a < args; ++a) {
        if (a > 0) {
            if (Current().m_kind != kTokenComma) {
                return FailParse(109);
            }
            ++m_tokenIndex;
        }
        if (!ParseExpression()) {
            return false;
        }
    }
    if (Current().m_kind != kTokenClose) {
        return FailParse(107);
    }
    ++m_tokenIndex;
    const int stateful = StatefulFunctionSlot(token.m_kind);
    // Each such call needs its own element in the evaluator's state arrays, which hold
    // kCallsPerFunction. The cursor goes back to the function's name so that the message points
    // there.
    if (stateful >= 0 && ++m_statefulCalls[stateful] > kCallsPerFunction) {
        m_tokenIndex = functionIndex;
        return FailParse(101);
    }
    return Emit({OpByte(CallOp(token.m_kind)), static_cast<uint8_t>(args)});
}

// --- Messages and hints ------------------------------------------------------------------------

void CMatematica::GetCompileMessage(int code, std::string& text, std::string& key,
                                    std::string& table) {
    // A code not in the table gets the closing entry's text.
    const SMathMessage* found = &kMathMessages[std::size(kMathMessages) - 1];
    for (const SMathMessage& m : kMathMessages) {
        if (m.m_code == code) {
            found = &m;
            break;
        }
    }
    text = found->m_text;
    key = found->m_key;
    table = kMathMessageTable;
}

// The range is checked before the code is narrowed to a byte; otherwise 256 would be looked up as
// 0.
int CMatematica::GetFunctionHint(int code, std::string& hint) {
    // An unknown code gets the closing entry's hint, "()".
    const SFunzioneMath* f =
        code >= 0 && code < kTableEnd ? FindMathFunction(static_cast<uint8_t>(code)) : nullptr;
    const SFunzioneMath& entry = f != nullptr ? *f : kMathFunctions[std::size(kMathFunctions) - 1];
    hint = std::string(FieldText(entry.m_hint, sizeof entry.m_hint));
    return entry.m_code;
}
