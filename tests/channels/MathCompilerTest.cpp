/*
 * Checks how the math engine turns the text of a formula into tokens and then into compact postfix
 * code, and what it reports when it cannot. A formula goes through SetFormula, Tokenize and, only
 * if that succeeded, Parse; ClearTokens then empties the engine for the next one. The fixture
 * supplies the channel names that formulas may use, and compiled results are compared as text made
 * from the raw bytes. Further tests cover the name table, the constants, the formula buffer, the
 * messages and the function hints.
 */
#include "channels/CMatematica.h"

#include "support/FakeMathTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

using testsupport::FakeMathTest;
using testsupport::TempDir;

namespace {

// The fields start at -2, which no case expects, so an output the engine leaves unwritten shows up
// as a mismatch.
struct CheckResult {
    int code = -2;
    int position = -2;
    int length = -2;
};

// Checks a formula the way the math-channel dialog does: tokenize, then parse when that worked.
CheckResult Check(CMatematica& engine, const std::string& formula) {
    CheckResult r;
    engine.SetFormula(formula);
    if (engine.Tokenize(r.code, r.position, &r.length)) {
        // Parse has no length output, so whatever it reports is given length 1.
        r.length = 1;
        (void)engine.Parse(r.code, r.position);
    }
    engine.ClearTokens();
    return r;
}

// Reads the compiled bytes back as text, independently of the engine's decoder:
// "n<value>", "k<constant>", "ch<row>", "mch<position>", add/sub/mul/div/pow, "f<code>/<args>".
std::string Disassemble(std::span<const uint8_t> code) {
    std::ostringstream out;
    std::size_t i = 0;
    auto u16 = [&](std::size_t at) { return code[at] | (code[at + 1] << 8); };
    while (i < code.size()) {
        if (i != 0) {
            out << ' ';
        }
        const uint8_t op = code[i];
        switch (op) {
        case 0: {
            EXPECT_EQ(code[i + 1], 1);
            // The lowest byte comes first. The top byte is widened to unsigned before the shift
            // because a negative number, such as the -1 of a unary minus, sets bit 31.
            uint32_t bits = code[i + 2] | (code[i + 3] << 8) | (code[i + 4] << 16) |
                            (static_cast<uint32_t>(code[i + 5]) << 24);
            float v = 0;
            std::memcpy(&v, &bits, 4);
            out << 'n' << v;
            i += 6;
            break;
        }
        case 1:
        case 3:
        case 4:
            EXPECT_EQ(code[i + 1], 1);
            out << (op == 1 ? "k" : op == 3 ? "ch" : "mch") << u16(i + 2);
            i += 4;
            break;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: {
            static const char* const kNames[] = {"add", "sub", "mul", "div", "pow"};
            out << kNames[op - 5];
            i += 1;
            break;
        }
        // Function bytes 10 to 47 stand for the token codes 64 to 101, hence the offset: max is
        // stored as 26 and printed as f80.
        default:
            EXPECT_GE(op, 10);
            EXPECT_LE(op, 47);
            out << 'f' << op + 54 << '/' << int{code[i + 1]};
            i += 2;
            break;
        }
    }
    return out.str();
}

// An engine over a temporary program folder, with a small channel table for name lookup.
class MathCompiler : public ::testing::Test {
protected:
    MathCompiler() : m_engine(nullptr, m_dir.Path()) {
        m_table.AddRow("a", 100, {});              // 0
        m_table.AddRow("b", 100, {});              // 1
        m_table.AddRow("Speed #1", 100, {});       // 2
        m_table.AddRow("Linear Acc.", 100, {});    // 3
        m_table.AddRow("PI", 100, {});             // 4: hidden by the constant PI
        m_table.AddRow("exp", 100, {});            // 5: hides the function exp
        m_table.AddRow("Hidden", 100, {}, {}, 95); // 6: function 95 is not offered
        m_table.AddRow("Pace", 100, {}, {}, 97);   // 7: neither is 97
        m_table.AddRow("a+b", 100, {});            // 8: cannot be named
        m_engine.GetMathChannels(m_list);
        m_engine.SetIdentifiers(&m_table, &m_list);
    }

    // Gives the disassembled code or the error as text, so one string comparison covers both
    // outcomes. The && keeps Parse from running after a failed Tokenize.
    std::string Compile(const std::string& formula) {
        m_engine.SetFormula(formula);
        int code = -2;
        int pos = -2;
        std::string result;
        if (m_engine.Tokenize(code, pos) && m_engine.Parse(code, pos)) {
            result = Disassemble(m_engine.GetCode());
        } else {
            result = "error " + std::to_string(code) + " at " + std::to_string(pos);
        }
        m_engine.ClearTokens();
        return result;
    }

    // Declared before m_engine, so the folder exists when the engine receives its path and
    // outlives the engine.
    TempDir m_dir;
    CMatematica m_engine;
    FakeMathTest m_table;
    std::vector<SCanaleMath> m_list;
};

} // namespace

TEST_F(MathCompiler, MalformedFormulasGiveCodeAndPosition) {
    struct Case {
        const char* formula;
        int code;
        int position;
        int length;
    };
    // Positions of grammar errors are token indexes, not character offsets: in "max(1,2 3)" the
    // stray 3 is token 5, though it is character 8. A valid formula reports its token count
    // instead, and "a+b" gives 4 because the end token is counted. The length exceeds 1 only for
    // "2*..+1", whose two dots are reported together.
    const Case cases[] = {
        {"", 110, 0, 1},           {"    ", 110, 0, 1},      {"time", 105, 0, 1},
        {"max(2)", 105, 0, 1},     {"sqrt(2,3)", 105, 0, 1}, {"abs()", 105, 0, 1},
        {"1+IF(1,2)", 105, 2, 1},  {"(1+2", 103, 4, 1},    // the end token
        {"1+2)", 104, 3, 1},                               // the closing bracket
        {")(", 104, 0, 1},         {"SQRT(4)", 102, 0, 1}, // names are case-sensitive
        {"pi*2", 102, 0, 1},       {".", 100, 0, 1},         {"2*..+1", 100, 2, 2},
        {"1e5", 102, 1, 1}, // no exponent: 1 followed by the name e5
        {"a*-b", 108, 2, 1},       {"a^-2", 108, 2, 1},      {"1+", 108, 2, 1},
        {",", 108, 0, 1},          {"1\t+2", 100, 1, 1},     {"2!", 100, 1, 1},
        {"a&b", 100, 1, 1},        {"sqrt 4", 102, 0, 1}, // one name, blanks included
        {"abs+4", 106, 1, 1},      {"(1 2)", 107, 2, 1},     {"max(1,2 3)", 107, 5, 1},
        {"max(1 2,3)", 109, 3, 1}, {"a+b", 0, 4, 1},         {"Hidden+1", 102, 0, 1},
        {"Pace", 102, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const CheckResult r = Check(m_engine, c.formula);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.position, c.position);
        EXPECT_EQ(r.length, c.length);
    }
}

TEST_F(MathCompiler, CompiledCodeFollowsGrammarAndPrecedence) {
    struct Case {
        const char* formula;
        const char* code;
    };
    // Unary minus is a multiplication by -1 emitted after the whole term, so -2^2 is -(2^2).
    // Powers group from the left: 2^3^2 is (2^3)^2. A minus may follow another minus but not * or
    // ^, as the malformed cases "a*-b" and "a^-2" show. What is left after a complete expression
    // is dropped, as in "2 3".
    const Case cases[] = {
        {"-2^2", "n2 n2 pow n-1 mul"},
        {"2^3^2", "n2 n3 pow n2 pow"},
        {"a - -b", "ch0 ch1 n-1 mul sub"},
        {"-a+b", "ch0 n-1 mul ch1 add"},
        {"-a*b", "ch0 ch1 mul n-1 mul"},
        {"2 3", "n2"},
        {"1+2*3-4/5", "n1 n2 n3 mul add n4 n5 div sub"},
        {"(1+2)*3", "n1 n2 add n3 mul"},
        {"1.2.3", "n1.2"},
        {".5+5.", "n0.5 n5 add"},
        {"Speed #1 * KMH2MS", "ch2 k2 mul"},
        {"Linear Acc.*2", "ch3 n2 mul"},
        {"  a  ", "ch0"},
        {"max(a, -b) / PI", "ch0 ch1 n-1 mul f80/2 k11 div"}, // PI: the constant hides row 4
        {"exp", "ch5"},                                       // a channel hides a function
        {"time()", "f88/0"},
        {"IF(GT(a,b),a,b)", "ch0 ch1 f94/2 ch0 ch1 f100/3"},
        {"gear(a,b,1,6)", "ch0 ch1 n1 n6 f90/4"},
        {"VEK_Time*2", "mch11 n2 mul"}, // a working math channel the table lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(Compile(c.formula), c.code);
    }
}

TEST_F(MathCompiler, EveryFunctionCompilesWithItsArgumentCount) {
    m_engine.ClearIdentifiers(); // no channel hides a function here
    for (const SFunzioneMath& f : channels::kMathFunctions) {
        if (f.m_code == channels::kTableEnd) {
            break;
        }
        SCOPED_TRACE(f.m_name);
        // A two-argument function such as max gives "max(1,1)" and must compile to "n1 n1 f80/2";
        // without arguments the brackets stay, as in "time()".
        std::string formula = std::string(f.m_name) + "(";
        for (int a = 0; a < f.m_argCount; ++a) {
            formula += a == 0 ? "1" : ",1";
        }
        formula += ")";
        std::string expected;
        for (int a = 0; a < f.m_argCount; ++a) {
            expected += "n1 ";
        }
        expected += 'f';
        expected += std::to_string(f.m_code);
        expected += '/';
        expected += std::to_string(f.m_argCount);
        EXPECT_EQ(Compile(formula), expected);
    }
}

TEST_F(MathCompiler, TokensCarryPositionsOfTheirCharacters) {
    m_engine.SetFormula("Speed #1 *max( 12.5 ,KMH2MS)");
    int code = -1;
    int pos = -1;
    ASSERT_TRUE(m_engine.Tokenize(code, pos));
    EXPECT_EQ(code, 0);
    const std::vector<STokenMath>& t = m_engine.GetTokens();
    EXPECT_EQ(pos, static_cast<int>(t.size()));
    struct Expected {
        uint8_t kind;
        int start;
        int end;
    };
    // Start and end are both inclusive, and blanks around a token are left out: 12.5 spans 15 to
    // 18 although the bracket before it is at 13. The end token sits at 28, one past the last
    // character.
    const Expected expected[] = {{51, 0, 7},  {34, 9, 9},   {80, 10, 12}, {3, 13, 13}, {17, 15, 18},
                                 {2, 20, 20}, {49, 21, 26}, {4, 27, 27},  {1, 28, 28}};
    ASSERT_EQ(t.size(), std::size(expected));
    for (std::size_t i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t[i].m_kind, expected[i].kind);
        EXPECT_EQ(t[i].m_start, expected[i].start);
        EXPECT_EQ(t[i].m_end, expected[i].end);
    }
    EXPECT_EQ(t[2].m_argCount, 2);
    EXPECT_FLOAT_EQ(t[4].m_value, 12.5f);
    EXPECT_EQ(t[6].m_index, 2); // KMH2MS is the third default constant
    m_engine.ClearTokens();
    EXPECT_TRUE(m_engine.GetTokens().empty());
}

TEST_F(MathCompiler, IdentifiersSkipHiddenRowsAndFollowTheList) {
    const std::vector<SSimboloMath>& ids = m_engine.GetIdentifiers();
    // Nine rows less the two not offered leave seven names, and the working list follows them. The
    // row "a+b" is kept even though no formula can name it.
    ASSERT_EQ(ids.size(), 7u + m_list.size());
    EXPECT_STREQ(ids[5].m_name, "exp");
    EXPECT_EQ(ids[6].m_kind, channels::kTokenTestChannel);
    EXPECT_EQ(ids[6].m_index, 8); // rows 6 and 7 are skipped
    EXPECT_EQ(ids[7].m_kind, channels::kTokenListChannel);
    EXPECT_STREQ(ids[7].m_name, "VEK_Max_Speed");
    // Indexes count from 0 within their own source, so the kind is needed to tell table row 0 from
    // list entry 0.
    EXPECT_EQ(ids[7].m_index, 0);
    m_engine.ClearIdentifiers();
    EXPECT_TRUE(m_engine.GetIdentifiers().empty());
    m_engine.SetIdentifiers(nullptr, nullptr);
    EXPECT_TRUE(m_engine.GetIdentifiers().empty());
}

TEST_F(MathCompiler, EditedConstantsAreWhatFormulasSee) {
    std::vector<SCostanteMath> constants(1);
    // The stored name has blanks around it, yet the formula finds it without them. SetConstants
    // replaces the default constants, so k0 is now Ratio and KMH2MS is unknown.
    std::strcpy(constants[0].m_name, " Ratio ");
    constants[0].m_value = 2.5f;
    m_engine.SetConstants(constants);
    EXPECT_EQ(Compile("Ratio*a"), "k0 ch0 mul");
    EXPECT_EQ(Compile("KMH2MS"), "error 102 at 0");
}

TEST_F(MathCompiler, FormulaBufferHoldsAtMost255Characters) {
    std::string longFormula;
    while (longFormula.size() < 300) {
        longFormula += "1+";
    }
    m_engine.SetFormula(longFormula);
    EXPECT_EQ(std::strlen(m_engine.GetFormula()), 255u);
    // 255 characters end on a digit, so the cut formula is complete: 128 ones.
    const std::string code = Compile(longFormula);
    EXPECT_EQ(code.substr(0, 9), "n1 n1 add");
    // In the disassembly the letter n occurs only at numbers, since "add" has none, so counting it
    // counts the ones: characters 0 to 254 hold 128 digits and 127 plus signs.
    EXPECT_EQ(std::count(code.begin(), code.end(), 'n'), 128);
    // A text holding a zero byte ends there.
    m_engine.SetFormula(std::string("a\0+b", 4));
    EXPECT_STREQ(m_engine.GetFormula(), "a");
}

TEST(MathMessages, EveryCodeHasItsPaddedTextAndKey) {
    struct Case {
        int code;
        const char* key;
        const char* start;
    };
    // Keys follow the codes in order, 100 to 110 giving 253 to 263, and a code without its own
    // text, such as 42, gets the general error of -1. The texts are padded to one length, so only
    // their beginnings are compared.
    const Case cases[] = {
        {0, "ID_MSGAPP_252", "Ok, the formule has been correctly interpreted"},
        {100, "ID_MSGAPP_253", "Error: unknown symbol"},
        {101, "ID_MSGAPP_254", "Error: the memory is not enough"},
        {102, "ID_MSGAPP_255", "Error: an identifier, a constant or a symbol is unknown"},
        {103, "ID_MSGAPP_256", "Error: the open and closed brackets don't match"},
        {104, "ID_MSGAPP_257", "Error: there is a closed bracket without an opened one"},
        {105, "ID_MSGAPP_258", "Error: the number of parameters of the function is not correct"},
        {106, "ID_MSGAPP_259", "Error: a closed bracket is needed"},
        {107, "ID_MSGAPP_260", "Error: expression closing brackets not found"},
        {108, "ID_MSGAPP_261", "Error: the element is not correct"},
        {109, "ID_MSGAPP_262", "Error: a separation comma is needed"},
        {110, "ID_MSGAPP_263", "Error: the formule string is empty"},
        {-1, "ID_MSGAPP_264", "General error: it is not possible to interpretate the formula"},
        {42, "ID_MSGAPP_264", "General error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string text;
        std::string key;
        std::string table;
        CMatematica::GetCompileMessage(c.code, text, key, table);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(table, "MSG_TABLE_MATH");
        EXPECT_EQ(text.size(), 62u);
        EXPECT_EQ(text.rfind(c.start, 0), 0u);
    }
}

TEST(MathFunctionHints, HintOfKnownCodesAndEndEntryForOthers) {
    struct Case {
        int code;
        int result;
        const char* hint;
    };
    // A known code is returned unchanged, even when its hint is empty as for 88. Others, including
    // 63 just below the first function and 87 within the range, fall to the end entry and give 127
    // and "()".
    const Case cases[] = {
        {90, 90, "(RPM,SPEED,minGearN,maxGearN)"},
        {64, 64, "(ChanOrValGreaterOrEqualToZero)"},
        {88, 88, ""},
        {101, 101, "(ChanOrVal_X,ChanOrVal_Y)"},
        {87, 127, "()"},
        {63, 127, "()"},
        {500, 127, "()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string hint = "unchanged";
        EXPECT_EQ(CMatematica::GetFunctionHint(c.code, hint), c.result);
        EXPECT_EQ(hint, c.hint);
        std::string alias;
        EXPECT_EQ(CMatematica::GetFunctionArgumentText(c.code, alias), c.result);
        EXPECT_EQ(alias, hint);
    }
}
