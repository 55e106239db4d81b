// Plain arithmetic and standard functions checked against an independent evaluator (muparser).
// Only formulas on which the two languages agree are compared: no chained "^" (muparser's is
// right-associative) and no unary minus on a power (muparser binds it tighter).

#include "channels/CMatematica.h"

#include "support/FakeMathTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <muParser.h>

#include <cmath>
#include <random>

using testsupport::FakeMathTest;
using testsupport::TempDir;

// Each formula is compiled once into a row of its own, then its 1000 samples are compared one by
// one with the parser's result for the same a, b and c.
TEST(MathAgainstMuparser, ArithmeticAndStandardFunctionsAgree) {
    struct Case {
        const char* ours;
        const char* muparser;
        double scale; // size of the largest intermediate terms, for cancellation
    };
    // The spellings differ in two places: log here is muparser's log10, and atan2(a,b) here is its
    // atan2(b,a). With inputs from -10 to 10, a/10 and c/10 stay within the domain of asin and
    // acos, c+20 stays at 10 or more, and abs(x)+1 keeps logarithms defined.
    const Case cases[] = {
        {"a*b+c", "a*b+c", 100},
        {"a - b - c + 2*a/3", "a - b - c + 2*a/3", 10},
        {"(a+b)/(c+20)", "(a+b)/(c+20)", 1},
        {"sqrt(abs(a))+exp(b/10)", "sqrt(abs(a))+exp(b/10)", 1},
        {"sin(a)*cos(b)-tan(c/10)", "sin(a)*cos(b)-tan(c/10)", 1},
        {"log(abs(a)+1)+ln(abs(b)+1)", "log10(abs(a)+1)+ln(abs(b)+1)", 1},
        {"min(a,b)*max(b,c)", "min(a,b)*max(b,c)", 100},
        {"atan2(a,b)+asin(c/10)+acos(a/10)+atan(b)", "atan2(b,a)+asin(c/10)+acos(a/10)+atan(b)", 1},
        {"a^2+b^3-c^4", "a^2+b^3-c^4", 1e4},
        {"abs(a-b)*c/(1+a*a)", "abs(a-b)*c/(1+a*a)", 10},
        {"(a+b*c)^2/(abs(a)+1)", "(a+b*c)^2/(abs(a)+1)", 1e4},
        {"-a*b+(-c)", "-a*b+(-c)", 100},
    };

    const std::size_t n = 1000;
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    std::vector<float> a(n);
    std::vector<float> b(n);
    std::vector<float> c(n);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = value(random);
        b[i] = value(random);
        c[i] = value(random);
    }
    FakeMathTest test;
    test.AddRow("a", 10, a);
    test.AddRow("b", 10, b);
    test.AddRow("c", 10, c);

    TempDir dir;
    CMatematica engine(nullptr, dir.Path());
    double va = 0;
    double vb = 0;
    double vc = 0;
    mu::Parser parser;
    // The parser keeps the address, so assigning va, vb and vc in the loop is enough to change
    // what Eval sees.
    parser.DefineVar("a", &va);
    parser.DefineVar("b", &vb);
    parser.DefineVar("c", &vc);

    for (const Case& k : cases) {
        SCOPED_TRACE(k.ours);
        const int row = test.AddRow("Result", 10, std::vector<float>(n, 0.0f), k.ours);
        ASSERT_TRUE(engine.CompileForTest(test, row));
        parser.SetExpr(k.muparser);
        for (std::size_t i = 0; i < n; ++i) {
            va = a[i];
            vb = b[i];
            vc = c[i];
            const double expected = parser.Eval();
            const double got = test.Samples(row)[i];
            // The bound follows the largest term, not just the result: for a*b+c it is 2e-6 * 100
            // = 2e-4 even where the sum nearly cancels to 0.
            ASSERT_NEAR(got, expected, 2e-6 * std::max({1.0, std::fabs(expected), k.scale}))
                << "sample " << i << " a=" << a[i] << " b=" << b[i] << " c=" << c[i];
        }
    }
}
