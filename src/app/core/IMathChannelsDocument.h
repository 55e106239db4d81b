#pragma once
// What the math-channel editor needs of the document: the loaded tests and their tabs, the
// save that also rewrites a test's database row, the registration of one channel as a profile
// measure, the math engine and the profile. The document implements it.

class CMatematica;
class CTLX;
class IProfile;
class ITestTabStrip;

// The math-channel editor's modes (the stored numbers): the loaded tests' tabs beside General,
// or General alone when no test is loaded.
enum class MathChannelsMode : int { Tests = 0, GeneralOnly = 1 };

class IMathChannelsDocument {
public:
    virtual ~IMathChannelsDocument() = default;

    [[nodiscard]] virtual int GetTestCount() const = 0;
    // None outside 0..count-1.
    [[nodiscard]] virtual CTLX* GetTest(int index) const = 0;
    // The tests' tabs from firstIndex on; the tab count, -1 when the strip has fewer tabs.
    [[nodiscard]] virtual int FillTestTabs(ITestTabStrip& strip, int firstIndex) const = 0;
    [[nodiscard]] virtual CTLX* GetTestOfSelectedTab(const ITestTabStrip& strip,
                                                     int firstIndex) const = 0;
    // 1 when saved; a failure has been shown to the user with the test's own error text.
    [[nodiscard]] virtual int SaveTestAndUpdateDatabase(CTLX* test) = 0;
    virtual void RegisterMeasure(const CTLX& test, int n) = 0;
    // Never null while the document lives.
    [[nodiscard]] virtual CMatematica* GetMathEngine() const = 0;
    // None when the application has no profile.
    [[nodiscard]] virtual IProfile* GetProfile() const = 0;
};
