/*
 * Pins down the arithmetic, comparison, conversion and error behaviour of the integer, byte, bool,
 * string and buffer objects. Results come back as objects too, so the checks unwrap them with
 * GetValue or GetString, or with the two helpers below. Operations come in two kinds: some produce
 * a new value and leave the object alone, others change it and return the object itself. The last
 * two tests handle the classes through BaseObj_RQB, where the type code decides whether two
 * objects can be compared or converted.
 */
#include "base/BoolObj_RQB.h"
#include "base/BufferObj_RQB.h"
#include "base/ByteObj_RQB.h"
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// Only a raw value of exactly 1 counts, the same rule by which BoolObj_RQB prints "True"; a raw 5
// would be false here.
bool IsTrue(const BoolObj_RQB& b) {
    return b.GetValue() == 1;
}

// A buffer's text form is its raw bytes, zeros included, so tests can compare contents as a
// std::string.
std::string Bytes(const BufferObj_RQB& b) {
    return b.ToString().GetString();
}

} // namespace

// The remainder takes the sign of the dividend, so that quotient * divisor + remainder gives the
// dividend back: -7 / 2 is -3 with remainder -1, and -3 * 2 - 1 = -7.
TEST(IntObj_RQB, ArithmeticTruncatesTowardZero) {
    struct Case {
        int a, b, add, sub, mul, div, mod;
    };
    const Case cases[] = {
        {7, -2, 5, 9, -14, -3, 1},
        {-7, 2, -5, -9, -14, -3, -1},
        {-7, -2, -9, -5, 14, 3, -1},
        {12, 4, 16, 8, 48, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " op " + std::to_string(c.b));
        const IntObj_RQB a(c.a);
        const IntObj_RQB b(c.b);
        EXPECT_EQ(a.Add(b).GetValue(), c.add);
        EXPECT_EQ(a.Sub(b).GetValue(), c.sub);
        EXPECT_EQ(a.Mul(b).GetValue(), c.mul);
        EXPECT_EQ(a.Div(b).GetValue(), c.div);
        EXPECT_EQ(a.Mod(b).GetValue(), c.mod);
        EXPECT_EQ(a.GetValue(), c.a); // value-producing operations leave the object alone
    }
}

// Results keep their low 32 bits: 0x10000 * 0x10000 is 2 to the power 32, which leaves 0. INT_MIN
// / -1 would be 2147483648, one more than an int holds. Plain signed overflow is undefined in C++
// and this division can trap, so the class has to handle these cases itself.
TEST(IntObj_RQB, ArithmeticWrapsLikeTheMachine) {
    EXPECT_EQ(IntObj_RQB(INT_MAX).Add(1).GetValue(), INT_MIN);
    EXPECT_EQ(IntObj_RQB(INT_MIN).Sub(1).GetValue(), INT_MAX);
    EXPECT_EQ(IntObj_RQB(0x10000).Mul(0x10000).GetValue(), 0);
    EXPECT_EQ(IntObj_RQB(INT_MIN).Div(-1).GetValue(), INT_MIN);
    EXPECT_EQ(IntObj_RQB(INT_MIN).Mod(-1).GetValue(), 0);
    IntObj_RQB i(INT_MAX);
    // The old value is returned while the object wraps to INT_MIN; the decrement two lines on
    // wraps it back.
    EXPECT_EQ(i.PostIncrement().GetValue(), INT_MAX);
    EXPECT_EQ(i.GetValue(), INT_MIN);
    EXPECT_EQ(i.PreDecrement().GetValue(), INT_MAX);
}

TEST(IntObj_RQB, DivisionByZeroThrowsADefinedError) {
    IntObj_RQB i(5);
    EXPECT_THROW(i.Div(0), base::DivisionByZeroError);
    EXPECT_THROW(i.Mod(0), base::DivisionByZeroError);
    EXPECT_THROW(i.DivAssign(0), base::DivisionByZeroError);
    EXPECT_THROW(i.ModAssign(0), base::DivisionByZeroError);
    // A failed DivAssign or ModAssign must leave the value as it was.
    EXPECT_EQ(i.GetValue(), 5);
}

TEST(IntObj_RQB, ChangingOperationsReturnTheObjectItself) {
    IntObj_RQB i(10);
    EXPECT_EQ(&i.AddAssign(5), &i);
    EXPECT_EQ(i.GetValue(), 15);
    // (15 - 3) * 2 = 24. If SubAssign returned a copy, this line would still pass, but i would
    // stay at 12 and the next division would give 2 instead of 4.
    EXPECT_EQ(i.SubAssign(3).MulAssign(2).GetValue(), 24);
    EXPECT_EQ(i.DivAssign(5).GetValue(), 4);
    EXPECT_EQ(i.ModAssign(3).GetValue(), 1);
    // FetchAdd returns the value from before the addition, 1, and leaves 10; FetchSub below
    // likewise returns 10 and leaves 6.
    EXPECT_EQ(i.FetchAdd(9).GetValue(), 1);
    EXPECT_EQ(i.GetValue(), 10);
    EXPECT_EQ(i.FetchSub(4).GetValue(), 10);
    EXPECT_EQ(i.GetValue(), 6);
    // Returns 6 and leaves 5, which PreIncrement then raises to 6 again.
    EXPECT_EQ(i.PostDecrement().GetValue(), 6);
    EXPECT_EQ(&i.PreIncrement(), &i);
    EXPECT_EQ(i.GetValue(), 6);
}

// Taken as unsigned, -1 would be 4294967295 and every ordering check here would turn round.
TEST(IntObj_RQB, ComparisonsAreSigned) {
    const IntObj_RQB minus(-1);
    const IntObj_RQB one(1);
    EXPECT_TRUE(IsTrue(minus.Less(one)));
    EXPECT_TRUE(IsTrue(one.Greater(minus)));
    EXPECT_TRUE(IsTrue(one.GreaterOrEqual(one)));
    EXPECT_TRUE(IsTrue(minus.LessOrEqual(one)));
    EXPECT_TRUE(IsTrue(one.Equal(IntObj_RQB(1))));
    EXPECT_TRUE(IsTrue(one.NotEqual(minus)));
    EXPECT_TRUE(IsTrue(one.IsDifferent(minus)));
    EXPECT_FALSE(IsTrue(one.IsDifferent(one)));
    EXPECT_TRUE(IsTrue(one.IsGreater(minus)));
    EXPECT_TRUE(IsTrue(minus.IsLess(one)));
}

TEST(IntObj_RQB, SplitsPackedDatesAndSeconds) {
    int a = 0, b = 0, c = 0;
    // The packed form is a * 372 + b * 31 + c, where 372 is 12 * 31. Here b and c add up to 11 *
    // 31 + 30 = 371, the largest remainder below 372, so a slip of one in either divisor would
    // show.
    IntObj_RQB(2007 * 372 + 11 * 31 + 30).SplitAsDate(a, b, c);
    EXPECT_EQ(a, 2007);
    EXPECT_EQ(b, 11);
    EXPECT_EQ(c, 30);
    // 3725 = 1 * 3600 + 2 * 60 + 5.
    IntObj_RQB(3725).SplitAsTime(a, b, c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 5);
}

// Results are taken modulo 256: 250 + 10 = 260 gives 4, 3 - 5 = -2 gives 254, and 250 * 10 = 2500
// gives 196.
TEST(ByteObj_RQB, ArithmeticWrapsAndComparesUnsigned) {
    struct Case {
        // Plain ints, so that failure messages print numbers and not characters.
        int a, b, add, sub, mul, div, mod;
    };
    const Case cases[] = {
        {250, 10, 4, 240, 196, 25, 0},
        {3, 5, 8, 254, 15, 0, 3},
        {200, 7, 207, 193, 120, 28, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " op " + std::to_string(c.b));
        const ByteObj_RQB a(static_cast<uint8_t>(c.a));
        const ByteObj_RQB b(static_cast<uint8_t>(c.b));
        EXPECT_EQ(a.Add(b).GetValue(), c.add);
        EXPECT_EQ(a.Sub(b).GetValue(), c.sub);
        EXPECT_EQ(a.Mul(b).GetValue(), c.mul);
        EXPECT_EQ(a.Div(b).GetValue(), c.div);
        EXPECT_EQ(a.Mod(b).GetValue(), c.mod);
    }
    // Read as a signed byte, 200 would be -56 and come out below 100.
    EXPECT_TRUE(IsTrue(ByteObj_RQB(200).Greater(ByteObj_RQB(100))));
    EXPECT_TRUE(IsTrue(ByteObj_RQB(200).IsGreater(ByteObj_RQB(100))));
    EXPECT_TRUE(IsTrue(ByteObj_RQB(100).IsLess(ByteObj_RQB(200))));
    ByteObj_RQB b(255);
    EXPECT_EQ(b.PostIncrement().GetValue(), 255);
    EXPECT_EQ(b.GetValue(), 0);
    EXPECT_EQ(b.PreDecrement().GetValue(), 255);
    EXPECT_THROW(b.Div(ByteObj_RQB(0)), base::DivisionByZeroError);
    EXPECT_THROW(b.ModAssign(ByteObj_RQB(0)), base::DivisionByZeroError);
    // Neither failed division changed the byte.
    EXPECT_EQ(b.GetValue(), 255);
}

TEST(ByteObj_RQB, BitOperationsUseTheMask) {
    ByteObj_RQB b(0x0F);
    EXPECT_TRUE(IsTrue(b.TestBits(0x01)));
    // The mask must be wholly clear: 0xF0 misses 0x0F entirely, while 0x18 in the next check
    // shares bit 0x08 with it and so fails.
    EXPECT_TRUE(IsTrue(b.AreBitsClear(0xF0)));
    EXPECT_FALSE(IsTrue(b.AreBitsClear(0x18)));
    // Changes the object itself: 0x0F without 0x03 is 0x0C, and the next line builds on that, 0x0C
    // | 0xF0 = 0xFC.
    EXPECT_EQ(b.ClearBits(0x03).GetValue(), 0x0C);
    EXPECT_EQ(b.SetBits(0x1F0).GetValue(), 0xFC); // bits above the byte do not matter
    b.Clear();
    EXPECT_EQ(b.GetValue(), 0);
}

// An int is stored as given, while a bool is stored as 0 or 1. A flag held in an int must
// therefore be compared with 0 first, or a 5 would print as "False".
TEST(BoolObj_RQB, RawValueAndFlagConstruction) {
    const BoolObj_RQB raw(5);
    EXPECT_EQ(raw.GetValue(), 5);
    EXPECT_EQ(raw.ToString().GetString(), "False"); // only 1 is "True"
    const int flag = 5;
    const BoolObj_RQB fromFlag(flag != 0);
    EXPECT_EQ(fromFlag.GetValue(), 1);
    EXPECT_EQ(fromFlag.ToString().GetString(), "True");
    EXPECT_EQ(IntObj_RQB(BoolObj_RQB(true)).GetValue(), 1);
}

TEST(BoolObj_RQB, TogglesAndOrdersFalseBeforeTrue) {
    BoolObj_RQB b(false);
    // Not returns the opposite and leaves b at 0; otherwise the Toggle that follows would not end
    // at 1.
    EXPECT_EQ(b.Not().GetValue(), 1);
    EXPECT_EQ(&b.Toggle(), &b);
    EXPECT_EQ(b.GetValue(), 1);
    // Returns the value from before the change, 1, and leaves 0.
    EXPECT_EQ(b.PostToggle().GetValue(), 1);
    EXPECT_EQ(b.GetValue(), 0);
    EXPECT_EQ(b.SetTrue().GetValue(), 1);
    EXPECT_EQ(b.SetFalse().GetValue(), 0);
    EXPECT_TRUE(IsTrue(BoolObj_RQB(true).IsGreater(BoolObj_RQB(false))));
    EXPECT_TRUE(IsTrue(BoolObj_RQB(false).IsLess(BoolObj_RQB(true))));
}

// Each row's one order value fixes the answer of all eight comparisons, so they cannot disagree
// with each other. A shorter text that is a prefix of the other sorts first.
TEST(StringObj_RQB, TextsCompareByUnsignedBytes) {
    struct Case {
        std::string a, b;
        int order; // -1 a < b, 0 equal, 1 a > b
    };
    const Case cases[] = {
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"", "a", -1},
        {"x\xE0y", "x\x41y", 1}, // 0xE0 is a large byte, not a negative one
        {"same", "same", 0},
        {std::string("a\0b", 3), std::string("a\0c", 3), -1}, // bytes after a zero count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        const StringObj_RQB a(c.a);
        const StringObj_RQB b(c.b);
        EXPECT_EQ(IsTrue(a.Less(b)), c.order < 0);
        EXPECT_EQ(IsTrue(a.Greater(b)), c.order > 0);
        EXPECT_EQ(IsTrue(a.LessOrEqual(b)), c.order <= 0);
        EXPECT_EQ(IsTrue(a.GreaterOrEqual(b)), c.order >= 0);
        EXPECT_EQ(IsTrue(a.Equal(b)), c.order == 0);
        EXPECT_EQ(IsTrue(a.NotEqual(b)), c.order != 0);
        EXPECT_EQ(IsTrue(a.IsLess(b)), c.order < 0);
        EXPECT_EQ(IsTrue(a.IsGreater(b)), c.order > 0);
    }
}

TEST(StringObj_RQB, ConstructionJoinAndBytes) {
    EXPECT_EQ(StringObj_RQB(-42).GetString(), "-42");
    EXPECT_EQ(StringObj_RQB('Z').GetString(), "Z");
    // The cast picks the character pointer constructor; a null pointer gives the empty text.
    EXPECT_EQ(StringObj_RQB(static_cast<const char*>(nullptr)).GetString(), "");
    StringObj_RQB s("ab");
    // Concat builds a new string and leaves s at "ab", while Append below changes s and returns
    // it.
    EXPECT_EQ(s.Concat("cd").GetString(), "abcd");
    EXPECT_EQ(s.GetString(), "ab");
    EXPECT_EQ(&s.Append("c"), &s);
    EXPECT_EQ(s.GetString(), "abc");
    EXPECT_EQ(s.Length().GetValue(), 3);

    ByteObj_RQB& byte = s.ByteAt(1);
    EXPECT_EQ(byte.GetValue(), 'b');
    byte.SetBits(0x20); // the copy changes, the text does not
    EXPECT_EQ(s.GetString(), "abc");
    EXPECT_EQ(s.ByteAt(3).GetValue(), 0); // the length itself gives 0
    // For three bytes the accepted indexes run from 0 to 3; beyond that, or below 0, the call
    // throws.
    EXPECT_THROW(s.ByteAt(4), std::out_of_range);
    EXPECT_THROW(s.ByteAt(-1), std::out_of_range);

    EXPECT_EQ(Bytes(s.ToBuffer()), "abc");
    s.Clear();
    EXPECT_TRUE(IsTrue(s.IsEmpty()));
}

// Zero, negative and defaulted sizes all give the same empty state, with a null data pointer.
// Unlike a string, which answers 0 at its length, an empty buffer throws for index 0.
TEST(BufferObj_RQB, AnEmptyBufferHasNoBytes) {
    BufferObj_RQB empty(nullptr, 0);
    EXPECT_TRUE(IsTrue(empty.IsEmpty()));
    EXPECT_EQ(empty.GetSize().GetValue(), 0);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.ToString().GetString(), "");
    EXPECT_TRUE(IsTrue(empty.Equal(BufferObj_RQB())));
    empty.Fill(7); // nothing to fill
    EXPECT_THROW(empty.ByteAt(0), std::out_of_range);
    EXPECT_TRUE(IsTrue(BufferObj_RQB(nullptr, -3).IsEmpty()));
}

TEST(BufferObj_RQB, BytesAreOwnedCopiedAndCompared) {
    const uint8_t source[3] = {1, 2, 3};
    BufferObj_RQB a(source, 3);
    EXPECT_EQ(Bytes(a), "\x01\x02\x03");
    // A null source with a positive size gives zeroed bytes. The expected string is built by count
    // because a literal of zero bytes would be read as empty.
    EXPECT_EQ(Bytes(BufferObj_RQB(nullptr, 2)), std::string(2, '\0'));
    // With two numbers the first is the size and the second the byte to fill with.
    EXPECT_EQ(Bytes(BufferObj_RQB(4, 0xAB)), std::string(4, '\xAB'));

    BufferObj_RQB copy(a);
    copy.Fill(9);
    EXPECT_EQ(Bytes(a), "\x01\x02\x03"); // the copy has bytes of its own
    EXPECT_TRUE(IsTrue(a.NotEqual(copy)));
    EXPECT_TRUE(IsTrue(a.Equal(BufferObj_RQB(source, 3))));

    // Concat must not change a: the Append that follows adds one byte with value 4 and ends at
    // four bytes, not seven.
    EXPECT_EQ(Bytes(a.Concat(copy)), "\x01\x02\x03\x09\x09\x09");
    EXPECT_EQ(&a.Append(BufferObj_RQB(1, 4)), &a);
    EXPECT_EQ(Bytes(a), "\x01\x02\x03\x04");

    EXPECT_EQ(a.ByteAt(2).GetValue(), 3);
    // ByteAt moved the cursor to the index it read.
    EXPECT_EQ(a.GetCursor(), 2);
    // The pointer leads into the buffer's own storage, not into a copy.
    EXPECT_EQ(a.PointerAt(1), a.GetData() + 1);
    EXPECT_THROW(a.PointerAt(5), std::out_of_range);

    const uint8_t patch[2] = {7, 8};
    a.WriteAt(1, patch, 2);
    EXPECT_EQ(Bytes(a), "\x01\x07\x08\x04");
    // Two bytes from index 3 would need index 4 in a buffer of four. The range is checked before
    // writing, so not even the first byte is stored.
    EXPECT_THROW(a.WriteAt(3, patch, 2), std::out_of_range);
    EXPECT_EQ(Bytes(a), "\x01\x07\x08\x04");
    EXPECT_TRUE(IsTrue(a.EqualAt(1, patch, 2)));
    EXPECT_FALSE(IsTrue(a.EqualAt(3, patch, 2))); // would run past the end

    // Buffers order by size only.
    EXPECT_TRUE(IsTrue(BufferObj_RQB(2, 0).IsGreater(BufferObj_RQB(1, 0xFF))));
    EXPECT_TRUE(IsTrue(BufferObj_RQB(1, 0xFF).IsLess(BufferObj_RQB(2, 0))));

    // Allocate drops the old contents: the two bytes are zero, not the former 1 and 7.
    a.Allocate(2);
    EXPECT_EQ(Bytes(a), std::string(2, '\0'));
    a.Free();
    EXPECT_TRUE(IsTrue(a.IsEmpty()));
}

// EqualRanges compares the two ranges passed in, not the buffer's own bytes, so an empty buffer
// will do for the calls. The counts are compared first, and different counts answer false without
// touching memory.
TEST(BufferObj_RQB, EqualRangesWithUnequalCountsReadsNothing) {
    const BufferObj_RQB b;
    const uint8_t x[2] = {1, 2};
    // Bad pointers would crash if a byte were read.
    const auto* bogus = reinterpret_cast<const void*>(uintptr_t{16});
    EXPECT_FALSE(IsTrue(b.EqualRanges(bogus, bogus, 3, 4)));
    EXPECT_TRUE(IsTrue(b.EqualRanges(x, x, 2, 2)));
    // Two empty ranges are equal whatever their pointers.
    EXPECT_TRUE(IsTrue(b.EqualRanges(bogus, x, 0, 0)));
    const uint8_t y[2] = {1, 3};
    EXPECT_FALSE(IsTrue(b.EqualRanges(x, y, 2, 2)));
}

// Checks the byte form and the text form of the five classes through the base class. Version and
// class id are the same for all of them; the type code and the class name tell them apart.
TEST(ValueObjects, ByteAndTextForms) {
    struct Case {
        std::unique_ptr<BaseObj_RQB> obj;
        int typeCode;
        std::string className;
        std::string bytes;
        std::string text;
    };
    // The unique_ptr makes Case movable but not copyable, so the rows are pushed one by one; an
    // initializer list would have to copy them.
    std::vector<Case> cases;
    // Integers are written low byte first: -2 is 0xFFFFFFFE and gives FE FF FF FF.
    cases.push_back({std::make_unique<IntObj_RQB>(-2), 1, "IntObj_RQB", "\xFE\xFF\xFF\xFF", "-2"});
    cases.push_back({std::make_unique<IntObj_RQB>(0x01020304), 1, "IntObj_RQB", "\x04\x03\x02\x01",
                     "16909060"});
    // A bool takes four bytes, like an integer. The explicit length keeps the zero bytes in the
    // expected string.
    cases.push_back({std::make_unique<BoolObj_RQB>(true), 3, "BoolObj_RQB",
                     std::string("\x01\0\0\0", 4), "True"});
    // A byte's text is the character itself, not the decimal number 176.
    cases.push_back({std::make_unique<ByteObj_RQB>(0xB0), 4, "ByteObj_RQB", "\xB0", "\xB0"});
    cases.push_back({std::make_unique<BufferObj_RQB>("a\0b", 3), 5, "BufferObj_RQB",
                     std::string("a\0b", 3), std::string("a\0b", 3)});
    cases.push_back({std::make_unique<StringObj_RQB>("t\xC2\xB0"), 6, "StringObj_RQB", "t\xC2\xB0",
                     "t\xC2\xB0"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(c.obj->GetTypeCode().GetValue(), c.typeCode);
        EXPECT_EQ(c.obj->GetClassName().GetString(), c.className);
        EXPECT_EQ(c.obj->GetVersion().GetValue(), 1);
        EXPECT_EQ(c.obj->GetClassId().GetValue(), 0x51209);
        EXPECT_EQ(c.obj->AsBase(), c.obj.get());
        EXPECT_EQ(Bytes(c.obj->ToBuffer()), c.bytes);
        EXPECT_EQ(c.obj->ToString().GetString(), c.text);
    }
}

// Across type codes, IsGreater and IsLess quietly answer false, while ConvertToCompatibleObject
// throws. Sorting a mixed VecPtrObj relies on the first rule.
TEST(ValueObjects, ComparisonsAcrossTypeCodesAreFalseAndConversionThrows) {
    std::vector<std::unique_ptr<BaseObj_RQB>> objs;
    objs.push_back(std::make_unique<IntObj_RQB>(5));
    objs.push_back(std::make_unique<BoolObj_RQB>(true));
    objs.push_back(std::make_unique<ByteObj_RQB>(200));
    objs.push_back(std::make_unique<BufferObj_RQB>(4, 0));
    objs.push_back(std::make_unique<StringObj_RQB>("zzz"));
    for (const auto& a : objs) {
        for (const auto& b : objs) {
            // This compares the pointers, so it skips an object paired with itself. Each class
            // occurs once, which leaves only pairs of different types, each in both orders.
            if (a == b) {
                continue;
            }
            SCOPED_TRACE(a->GetClassName().GetString() + " vs " + b->GetClassName().GetString());
            EXPECT_NO_THROW({
                EXPECT_EQ(a->IsGreater(*b).GetValue(), 0);
                EXPECT_EQ(a->IsLess(*b).GetValue(), 0);
            });
        }
    }
    // The text reads as a number, yet conversion goes by type and not by content, so it is still
    // refused.
    const StringObj_RQB text("1");
    try {
        (void)IntObj_RQB::ConvertToCompatibleObject(text);
        // Reached only when nothing was thrown. The try block is written out because EXPECT_THROW
        // checks the exception's type but not its message.
        ADD_FAILURE() << "no exception";
    } catch (const base::IncompatibleObjectError& e) {
        EXPECT_STREQ(e.what(), "Reference from not compatible object");
    }
    EXPECT_THROW((void)StringObj_RQB::ConvertToCompatibleObject(IntObj_RQB(1)),
                 base::IncompatibleObjectError);
    EXPECT_THROW((void)BufferObj_RQB::ConvertToCompatibleObject(text),
                 base::IncompatibleObjectError);
    EXPECT_THROW((void)ByteObj_RQB::ConvertToCompatibleObject(text), base::IncompatibleObjectError);
    EXPECT_THROW((void)BoolObj_RQB::ConvertToCompatibleObject(text), base::IncompatibleObjectError);
    const IntObj_RQB seven(7);
    // A matching object comes back as a reference to itself and not as a copy, so the result lives
    // only as long as the argument.
    EXPECT_EQ(&IntObj_RQB::ConvertToCompatibleObject(seven), &seven);
}
