#include "base/IMarkup.h"

#include "platform/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

struct MarkupDeleter {
    void operator()(IMarkup* m) const { DeleteMarkup(m); }
};
using MarkupPtr = std::unique_ptr<IMarkup, MarkupDeleter>;

MarkupPtr Parse(const char* text) {
    MarkupPtr m(CreateMarkup());
    EXPECT_TRUE(m->SetDocText(text)) << text;
    return m;
}

// A document <R> with the given children, positioned inside the root.
MarkupPtr Inside(const std::string& children) {
    MarkupPtr m = Parse(("<R>" + children + "</R>").c_str());
    EXPECT_TRUE(m->FindElement("R"));
    EXPECT_TRUE(m->EnterElement());
    return m;
}

TEST(CMarkup, ElementsAreWrittenOneLineEachInTheOrderAdded) {
    MarkupPtr m(CreateMarkup());
    ASSERT_TRUE(m->AddElement("ROOT", nullptr));
    ASSERT_TRUE(m->EnterElement());
    ASSERT_TRUE(m->AddElement("A", "1"));
    ASSERT_TRUE(m->AddElement("C", "3"));
    ASSERT_TRUE(m->AddElement("D", ""));
    // Back to A, then B goes right after it.
    m->ResetPosition();
    ASSERT_TRUE(m->FindElement("ROOT"));
    ASSERT_TRUE(m->EnterElement());
    ASSERT_TRUE(m->FindElement("A"));
    ASSERT_TRUE(m->AddElement("B", "2"));
    EXPECT_EQ(m->GetDocText(), "<ROOT>\r\n<A>1</A>\r\n<B>2</B>\r\n<C>3</C>\r\n<D/>\r\n</ROOT>\r\n");
    EXPECT_FALSE(m->AddElement("bad name", "x"));
    EXPECT_FALSE(m->AddElement("", "x"));
    EXPECT_FALSE(m->AddElement(nullptr, "x"));
}

TEST(CMarkup, NavigationFollowsThePositionRules) {
    MarkupPtr m = Parse("<R><A>1</A><B>2</B><A>3</A></R>");
    EXPECT_FALSE(m->LeaveElement());   // top level
    EXPECT_FALSE(m->EnterElement());   // no current element
    EXPECT_FALSE(m->FindElement("A")); // A is not at the top level
    ASSERT_TRUE(m->FindElement(nullptr));
    ASSERT_TRUE(m->EnterElement());
    ASSERT_TRUE(m->FindElement("A"));
    ASSERT_TRUE(m->FindElement("A")); // the second A, after B
    std::string text;
    m->LeaveElement();
    m->EnterElement();
    m->GetChildValue(text, "A", "none");
    EXPECT_EQ(text, "1");
    m->GetChildValue(text, "A", "none");
    EXPECT_EQ(text, "3");
    // A failed search leaves the position: the next search goes on after the second A.
    EXPECT_FALSE(m->FindElement("A"));
    EXPECT_FALSE(m->FindElement(nullptr));
    ASSERT_TRUE(m->LeaveElement());
    EXPECT_FALSE(m->FindElement(nullptr)); // R is current, nothing after it
}

TEST(CMarkup, NextElementNameLooksAheadWithoutMoving) {
    MarkupPtr m = Parse("<R>text<A>1</A><!-- c --><B/></R>");
    EXPECT_EQ(m->GetNextElementName(), "R");
    ASSERT_TRUE(m->FindElement(nullptr) && m->EnterElement());
    EXPECT_EQ(m->GetNextElementName(), "A");
    EXPECT_EQ(m->GetNextElementName(), "A"); // the position did not move
    ASSERT_TRUE(m->FindElement("A"));
    EXPECT_EQ(m->GetNextElementName(), "B"); // past the comment
    ASSERT_TRUE(m->FindElement("B"));
    EXPECT_EQ(m->GetNextElementName(), "");
}

TEST(CMarkup, ValuesAreFoundOnlyAfterTheCurrentElement) {
    MarkupPtr m = Inside("<A>5</A><B>7</B>");
    int b = 0;
    int a = 0;
    m->GetChildValue(b, "B", -1);
    m->GetChildValue(a, "A", -1);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(a, -1);
}

TEST(CMarkup, TypedValuesReadWithTheirFormats) {
    MarkupPtr m = Inside("<I>12abc</I><I>x</I><I></I><U>70000</U><U>-1</U><H>FF</H><H>1ff000000</H>"
                         "<S>4294967301</S><F>2.5</F><D>-0.125e2</D><C>300</C>");
    int i1 = 0;
    int i2 = 0;
    int i3 = 0;
    m->GetChildValue(i1, "I", 9);
    m->GetChildValue(i2, "I", 9);
    m->GetChildValue(i3, "I", 9);
    EXPECT_EQ(i1, 12);
    EXPECT_EQ(i2, 9);
    EXPECT_EQ(i3, 9);
    uint16_t u16 = 0;
    m->GetChildValue(u16, "U", 1);
    EXPECT_EQ(u16, 70000 & 0xFFFF);
    unsigned int u32 = 0;
    m->GetChildValue(u32, "U", 1u);
    EXPECT_EQ(u32, 4294967295u);
    uint32_t hex = 0;
    m->GetChildValue(MarkupHexOut{hex}, "H", 1);
    EXPECT_EQ(hex, 255u);
    m->GetChildValue(MarkupHexOut{hex}, "H", 1);
    EXPECT_EQ(hex, 0x1ff00000u);                       // eight digits at most
    m->GetChildValue(MarkupHexOut{hex}, "H", 0xABCDu); // absent
    EXPECT_EQ(hex, 0xABCDu);
    long wrapped = 0;
    m->GetChildValue(wrapped, "S", 0L);
    EXPECT_EQ(wrapped, 5); // modulo 2^32
    float f = 0;
    m->GetChildValue(f, "F", 0.0f);
    EXPECT_EQ(f, 2.5f);
    double d = 0;
    m->GetChildValue(d, "D", 0.0);
    EXPECT_EQ(d, -12.5);
    uint8_t u8 = 0;
    m->GetChildValue(u8, "C", 1);
    EXPECT_EQ(u8, 300 & 0xFF);
}

TEST(CMarkup, ClampsApplyMinimumThenMaximum) {
    struct Case {
        const char* text;
        int min;
        int max;
        int expected;
    };
    const Case cases[] = {
        {"500", 0, 100, 100}, {"-3", 0, 100, 0}, {"50", 60, 10, 10}, {"", 0, 100, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MarkupPtr m = Inside(std::string("<V>") + c.text + "</V>");
        int v = 0;
        m->GetChildValueClamped(v, "V", 42, c.min, c.max);
        EXPECT_EQ(v, c.expected);
    }
    // Unsigned values compare unsigned: "-1" is the largest value.
    MarkupPtr m = Inside("<V>-1</V><W>3.5</W>");
    unsigned int u = 0;
    m->GetChildValueClamped(u, "V", 0u, 0u, 100u);
    EXPECT_EQ(u, 100u);
    double d = 0;
    m->GetChildValueClamped(d, "W", 0.0, 0.0, 1.25);
    EXPECT_EQ(d, 1.25);
}

TEST(CMarkup, SettersWriteTheirFormats) {
    MarkupPtr m(CreateMarkup());
    ASSERT_TRUE(m->AddElement("R", nullptr));
    ASSERT_TRUE(m->EnterElement());
    EXPECT_TRUE(m->SetChildValue("I", -7));
    EXPECT_TRUE(m->SetChildValue("L", 8L));
    EXPECT_TRUE(m->SetChildValue("U", 4000000000u));
    EXPECT_TRUE(m->SetChildValue("W", static_cast<uint16_t>(65535)));
    EXPECT_TRUE(m->SetChildValue("B", static_cast<uint8_t>(200)));
    EXPECT_TRUE(m->SetChildValue("F", 1.5f));
    EXPECT_TRUE(m->SetChildValue("D", 0.1));
    EXPECT_TRUE(m->SetChildValue("H", MarkupHex{255}));
    EXPECT_TRUE(m->SetChildValue("T", MarkupBool32{-5}));
    uint8_t two = 2;
    EXPECT_TRUE(m->SetChildValue("Q", two != 0)); // the 8-bit boolean holding 2
    EXPECT_TRUE(m->SetChildValue("X", MarkupUInt32{12}));
    EXPECT_TRUE(m->SetChildValue("S", "a<b"));
    EXPECT_TRUE(m->SetChildValue("P", std::string("p")));
    EXPECT_TRUE(m->SetChildValue("V", 1.0, -2.5, 3.0));
    EXPECT_TRUE(m->SetAttribute("n", 42));
    EXPECT_EQ(m->GetDocText(),
              "<R>\r\n<I>-7</I>\r\n<L>8</L>\r\n<U>4000000000</U>\r\n<W>65535</W>\r\n"
              "<B>200</B>\r\n<F>1.500000</F>\r\n<D>0.100000</D>\r\n<H>000000FF</H>\r\n"
              "<T>1</T>\r\n<Q>1</Q>\r\n<X>12</X>\r\n<S>a&lt;b</S>\r\n<P>p</P>\r\n"
              "<V n=\"42\">1.000000,-2.500000,3.000000</V>\r\n</R>\r\n");
    EXPECT_EQ(m->GetAttribute("n"), "42");
    EXPECT_EQ(m->GetAttribute("absent"), "");
}

TEST(CMarkup, RealsAreWrittenAsPrintfWritesThem) {
    const double values[] = {0.0,   -0.0,    0.0078125, 0.0234375, -2.5e-7,  123456.7890125,
                             1e300, -1e-300, 4.9e-324,  1e21,      INFINITY, -INFINITY};
    for (const double v : values) {
        SCOPED_TRACE(v);
        char expected[400];
        std::snprintf(expected, sizeof expected, "%f", v);
        MarkupPtr m(CreateMarkup());
        ASSERT_TRUE(m->SetChildValue("D", v));
        EXPECT_EQ(m->GetDocText(), std::string("<D>") + expected + "</D>\r\n");
        char three[1200];
        std::snprintf(three, sizeof three, "%f,%f,%f", v, -v, 1.0);
        MarkupPtr t(CreateMarkup());
        ASSERT_TRUE(t->SetChildValue("V", v, -v, 1.0));
        EXPECT_EQ(t->GetDocText(), std::string("<V>") + three + "</V>\r\n");
    }
    MarkupPtr m(CreateMarkup());
    ASSERT_TRUE(m->SetChildValue("I", static_cast<int>(INT32_MIN)));
    ASSERT_TRUE(m->SetChildValue("U", 4294967295u));
    ASSERT_TRUE(m->SetChildValue("H", MarkupHex{0xDEADBEEFu}));
    EXPECT_EQ(m->GetDocText(), "<I>-2147483648</I>\r\n<U>4294967295</U>\r\n<H>DEADBEEF</H>\r\n");
}

TEST(CMarkup, BooleansAreNormalised) {
    MarkupPtr m = Inside("<A>2</A><B>0</B><C>x</C>");
    bool a = false;
    bool b = true;
    bool c = false;
    bool absent = false;
    m->GetChildValue(a, "A", false);
    m->GetChildValue(b, "B", true);
    m->GetChildValue(c, "C", true); // unreadable: the default
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
    m->ResetPosition();
    m->FindElement("R");
    m->EnterElement();
    int32_t v = 7;
    m->GetChildValue(MarkupBool32Out{v}, "A", 0);
    EXPECT_EQ(v, 1);
    m->GetChildValue(MarkupBool32Out{v}, "Z", 9); // absent: the default normalised
    EXPECT_EQ(v, 1);
    m->GetChildValue(absent, "Z", false);
    EXPECT_FALSE(absent);
}

TEST(CMarkup, ThreeRealsKeepWhatCannotBeRead) {
    struct Case {
        const char* children;
        double e1, e2, e3;
    };
    const Case cases[] = {
        {"<Q>1</Q>", -1, -2, -3},              // absent: outputs unchanged
        {"<V>1.5,2.5,3.5</V>", 1.5, 2.5, 3.5}, // all three
        {"<V>1.5, 2.5;3</V>", 1.5, 2.5, -3},   // partly readable
        {"<V>abc</V>", 9, 9, 9},               // nothing readable: the default
        {"<V></V>", 9, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        MarkupPtr m = Inside(c.children);
        double v1 = -1;
        double v2 = -2;
        double v3 = -3;
        m->GetChildValue(v1, v2, v3, "V", 9.0);
        EXPECT_EQ(v1, c.e1);
        EXPECT_EQ(v2, c.e2);
        EXPECT_EQ(v3, c.e3);
    }
}

TEST(CMarkup, TextGettersGiveTheDefaultForEmptyOrAbsentElements) {
    MarkupPtr m = Inside("<E></E><T>a &amp; b</T><N><X/></N>");
    std::string text;
    m->GetChildValue(text, "E", "def");
    EXPECT_EQ(text, "def");
    m->GetChildValue(text, "T", "def");
    EXPECT_EQ(text, "a & b");
    m->GetChildValue(text, "N", "def"); // only child elements: no text of its own
    EXPECT_EQ(text, "def");
    m->GetChildValue(text, "Z", nullptr);
    EXPECT_EQ(text, "");
}

TEST(CMarkup, FixedBufferGettersAlwaysEndInsideTheBuffer) {
    struct Case {
        int size;
        const char* expected;
    };
    // The text "hello" (5 bytes) and the default "dflt".
    const Case cases[] = {{1, ""}, {3, "he"}, {5, "hell"}, {6, "hello"}, {20, "hello"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        for (int variant = 0; variant < 2; ++variant) {
            MarkupPtr m = Inside("<T>hello</T>");
            char buffer[32];
            std::memset(buffer, 'Z', sizeof buffer);
            if (variant == 0) {
                m->GetChildValue(buffer, c.size, "T", "dflt");
            } else {
                m->GetChildValue(reinterpret_cast<unsigned char*>(buffer), c.size, "T", "dflt");
            }
            EXPECT_STREQ(buffer, c.expected);
            EXPECT_EQ(buffer[c.size], 'Z'); // nothing written past the buffer
        }
    }
    MarkupPtr m = Inside("<T></T><U>\xC3\xA8\xC3\xA8</U>");
    char buffer[8];
    m->GetChildValue(buffer, 3, "T", "dflt");
    EXPECT_STREQ(buffer, "df");
    m->GetChildValue(buffer, 4, "U", ""); // room for one and a half characters
    EXPECT_STREQ(buffer, "\xC3\xA8");
}

TEST(CMarkup, FormatDocTextIndentsByDepth) {
    MarkupPtr m(CreateMarkupFromText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
    ASSERT_TRUE(m->AddElement("PROFILE", nullptr));
    ASSERT_TRUE(m->EnterElement());
    ASSERT_TRUE(m->AddElement("LAYOUT", nullptr));
    ASSERT_TRUE(m->EnterElement());
    ASSERT_TRUE(m->SetChildValue("NAME", "Main"));
    ASSERT_TRUE(m->AddElement("EMPTY", nullptr));
    ASSERT_TRUE(m->LeaveElement());
    ASSERT_TRUE(m->SetChildValue("COUNT", 2));
    std::string formatted;
    m->FormatDocText(formatted);
    EXPECT_EQ(formatted, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                         "<PROFILE>\r\n"
                         "\t<LAYOUT>\r\n"
                         "\t\t<NAME>Main</NAME>\r\n"
                         "\t\t<EMPTY/>\r\n"
                         "\t</LAYOUT>\r\n"
                         "\t<COUNT>2</COUNT>\r\n"
                         "</PROFILE>\r\n");
    // A formatted text parses back to the same document.
    MarkupPtr again = Parse(formatted.c_str());
    std::string twice;
    again->FormatDocText(twice);
    EXPECT_EQ(twice, formatted);
    EXPECT_EQ(again->GetDocText(), m->GetDocText());
}

TEST(CMarkup, MalformedTextsGiveFalseAndAnEmptyDocument) {
    const char* cases[] = {"",        "garbage",         "<a>",         "<a><b></a>",
                           "<a></b>", "<a>1</a>garbage", "garbage<a/>", "<a x=1/>",
                           "<<>>"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        MarkupPtr m = Parse("<old/>");
        EXPECT_FALSE(m->SetDocText(text));
        EXPECT_EQ(m->GetDocText(), "");
        EXPECT_FALSE(m->FindElement(nullptr));
    }
    MarkupPtr m = Parse("<old/>");
    EXPECT_FALSE(m->SetDocText(nullptr));
    EXPECT_EQ(m->GetDocText(), "");
}

TEST(CMarkup, ADeclarationAloneIsKeptForTheRootToFollow) {
    MarkupPtr m(CreateMarkupFromText("<?xml version=\"1.0\"?>"));
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->SetDocText("<?xml version=\"1.0\"?>"));
    ASSERT_TRUE(m->AddElement("ROOT", "x"));
    EXPECT_EQ(m->GetDocText(), "<?xml version=\"1.0\"?>\r\n<ROOT>x</ROOT>\r\n");
}

TEST(CMarkup, EscapedTextsReadBackUnescaped) {
    MarkupPtr m(CreateMarkup());
    ASSERT_TRUE(m->AddElement("R", "<&>\"'"));
    ASSERT_TRUE(m->SetAttribute("a", "q\"<&>\tx\ny"));
    const std::string text = m->GetDocText();
    EXPECT_EQ(text, "<R a=\"q&quot;&lt;&amp;&gt;&#9;x&#10;y\">&lt;&amp;&gt;\"'</R>\r\n");
    MarkupPtr back = Parse(text.c_str());
    ASSERT_TRUE(back->FindElement("R"));
    EXPECT_EQ(back->GetAttribute("a"), "q\"<&>\tx\ny");
    back->ResetPosition();
    std::string value;
    back->GetChildValue(value, "R", "");
    EXPECT_EQ(value, "<&>\"'");
}

TEST(CMarkup, TextsSurviveSaveAndLoadInEveryEncoding) {
    struct Case {
        const char* declaration;
        const char* expectedBytes; // the element line as written to the file
    };
    // "<&>" then e-grave, the degree sign and the euro sign.
    const char* value = "<&>\xC3\xA8\xC2\xB0\xE2\x82\xAC";
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<V>&lt;&amp;&gt;\xE8\xB0&#8364;</V>"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "<V>&lt;&amp;&gt;\xE8\xB0\x80</V>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
         "<V>&lt;&amp;&gt;\xC3\xA8\xC2\xB0\xE2\x82\xAC</V>"},
        {"", "<V>&lt;&amp;&gt;\xC3\xA8\xC2\xB0\xE2\x82\xAC</V>"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        MarkupPtr m(CreateMarkupFromText(c.declaration));
        ASSERT_TRUE(m->AddElement("R", nullptr));
        ASSERT_TRUE(m->EnterElement());
        ASSERT_TRUE(m->SetChildValue("V", value));
        ASSERT_TRUE(m->SaveFile(dir.File("doc.xml").c_str()));
        const std::string bytes = ReadBytes(dir.File("doc.xml"));
        EXPECT_NE(bytes.find(std::string("\t") + c.expectedBytes + "\r\n"), std::string::npos)
            << bytes;

        MarkupPtr back(CreateMarkup());
        ASSERT_TRUE(back->LoadFile(dir.File("doc.xml").c_str()));
        std::string text;
        back->GetChildValue(text, "V", "");
        EXPECT_EQ(text, value);
        // Written again, the file is byte for byte the same.
        ASSERT_TRUE(back->SaveFile(dir.File("again.xml").c_str()));
        EXPECT_EQ(ReadBytes(dir.File("again.xml")), bytes);
    }
}

TEST(CMarkup, LoadFileEntersTheRootAndReadsWindowsFiles) {
    TempDir dir;
    // A profile of the Windows program: ISO-8859-1 bytes, lines ending CR CR LF, tabs, a text
    // with a line break, and garbage after a zero byte.
    WriteBytes(dir.File("p.xml"),
               std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\r\n<P>\r\r\n"
                           "\t<UNIT>\xB0"
                           "C</UNIT>\r\r\n\t<NOTE>a\r\r\nb</NOTE>\r\r\n</P>\r\r\n") +
                   std::string(1, '\0') + "<junk>");
    MarkupPtr m(CreateMarkup());
    ASSERT_TRUE(m->LoadFile(dir.File("p.xml").c_str()));
    std::string text;
    m->GetChildValue(text, "UNIT", "");
    EXPECT_EQ(text, "\xC2\xB0"
                    "C");
    m->GetChildValue(text, "NOTE", "");
    EXPECT_EQ(text, "a\nb");
    EXPECT_TRUE(m->LeaveElement());
    EXPECT_FALSE(m->LeaveElement());
}

TEST(CMarkup, AFileThatCannotBeReadLeavesTheDocument) {
    TempDir dir;
    MarkupPtr m = Parse("<keep>1</keep>");
    EXPECT_FALSE(m->LoadFile(dir.File("missing.xml").c_str()));
    EXPECT_FALSE(m->LoadFile(dir.Path().c_str())); // a folder
    EXPECT_FALSE(m->LoadFile(nullptr));
    EXPECT_EQ(m->GetDocText(), "<keep>1</keep>\r\n");
}

TEST(CMarkup, LoadFileSkippingSkipsUnlessTheSecondCharacterIsMOrK) {
    struct Case {
        std::string bytes;
        int skip;
        const char* root;
    };
    const Case cases[] = {
        {"HDR!<doc>1</doc>", 4, "doc"},      // header skipped
        {"<kml>1</kml>", 4, "kml"},          // 'k': nothing skipped
        {"<markup>1</markup>", 4, "markup"}, // 'm': nothing skipped
        {"<doc>1</doc>", 0, "doc"},
        {"AB", 10, nullptr}, // skip beyond the end: empty document
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteBytes(dir.File("f.kmb"), c.bytes);
        MarkupPtr m(CreateMarkup());
        EXPECT_EQ(m->LoadFileSkipping(dir.File("f.kmb").c_str(), c.skip), c.root != nullptr);
        ASSERT_EQ(m->LeaveElement(), c.root != nullptr);
        if (c.root != nullptr) {
            m->ResetPosition();
            EXPECT_TRUE(m->FindElement(c.root));
        }
    }
}

TEST(CMarkup, ExternalEntitiesAreNeverLoaded) {
    TempDir dir;
    WriteBytes(dir.File("secret.txt"), "SECRET-CONTENT");
    const std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY x SYSTEM \"file://" +
                            dir.File("secret.txt") +
                            "\">\n<!ENTITY y \"inner\">\n]>\n<r>&x;&y;</r>";
    WriteBytes(dir.File("doc.xml"), doc);
    MarkupPtr m(CreateMarkup());
    ASSERT_TRUE(m->LoadFile(dir.File("doc.xml").c_str()));
    m->ResetPosition();
    std::string text;
    m->GetChildValue(text, "r", "");
    EXPECT_EQ(text.find("SECRET"), std::string::npos);
    EXPECT_EQ(text.find("inner"), std::string::npos);
    EXPECT_EQ(m->GetDocText().find("SECRET"), std::string::npos);
}

TEST(CMarkup, SavingIsAtomicAndReportsFailure) {
    TempDir dir;
    const std::string path = dir.File("profile.xml");
    WriteBytes(path, "old profile");
    MarkupPtr m = Parse("<P><A>1</A></P>");
    platform::ScopedWriteFault writeFault([](const std::string&) { return true; });
    EXPECT_FALSE(m->SaveFile(path.c_str()));
    EXPECT_FALSE(m->WriteDocFile(path.c_str()));
    EXPECT_FALSE(m->SaveFileWithHeader(path.c_str(), "<!-- h -->\n"));
    writeFault.Restore();
    EXPECT_EQ(ReadBytes(path), "old profile");
    WriteBytes(dir.File("plain"), "x");
    EXPECT_FALSE(m->SaveFile((dir.File("plain") + "/p.xml").c_str())); // folder is a file

    ASSERT_TRUE(m->SaveFileWithHeader(path.c_str(), "<!-- h -->\n"));
    EXPECT_EQ(ReadBytes(path), "<!-- h -->\r\n<P>\r\n\t<A>1</A>\r\n</P>\r\n");
    ASSERT_TRUE(m->WriteDocFile(path.c_str()));
    EXPECT_EQ(ReadBytes(path), "<P>\r\n\t<A>1</A>\r\n</P>\r\n");
}

TEST(CMarkup, NumbersIgnoreTheUserLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    MarkupPtr m(CreateMarkup());
    m->AddElement("R", nullptr);
    m->EnterElement();
    m->SetChildValue("D", 8.25);
    m->SetChildValue("F", 0.5f);
    const std::string text = m->GetDocText();
    MarkupPtr back = Inside("<D>8.25</D><F>0.500000</F>");
    double d = 0;
    float f = 0;
    back->GetChildValue(d, "D", 0.0);
    back->GetChildValue(f, "F", 0.0f);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(text.find("<D>8.250000</D>"), std::string::npos);
    EXPECT_NE(text.find("<F>0.500000</F>"), std::string::npos);
    EXPECT_EQ(d, 8.25);
    EXPECT_EQ(f, 0.5f);
}

TEST(CMarkup, MixedContentCommentsAndCDataRoundTrip) {
    const char* text = "<R><!-- note --><T>a<b>B</b>c</T><C><![CDATA[x<y]]></C></R>";
    MarkupPtr m = Parse(text);
    const std::string written = m->GetDocText();
    EXPECT_EQ(written,
              "<R>\r\n<!-- note -->\r\n<T>a<b>B</b>c</T>\r\n<C><![CDATA[x<y]]></C>\r\n</R>\r\n");
    MarkupPtr back = Parse(written.c_str());
    EXPECT_EQ(back->GetDocText(), written);
    back->FindElement("R");
    back->EnterElement();
    std::string value;
    back->GetChildValue(value, "C", "");
    EXPECT_EQ(value, "x<y");
}

} // namespace
