#pragma once
// The document's GPS tracks of the loaded tests, keyed by test id number, seen through what the
// document and its 3D scene ask of them. CDocumentGpsData is the document's owned object; for
// now it holds no track, so no test has GPS samples.

#include <set>

class IDocumentGpsData {
public:
    virtual ~IDocumentGpsData() = default;
    // True when the track of that test id holds samples.
    [[nodiscard]] virtual bool HasSamples(int testId) const = 0;
    // Forgets the track of that test id; an id without a track changes nothing.
    virtual void RemoveTrack(int testId) = 0;
};

class CDocumentGpsData : public IDocumentGpsData {
public:
    CDocumentGpsData();
    ~CDocumentGpsData() override;
    CDocumentGpsData(const CDocumentGpsData&) = delete;
    CDocumentGpsData& operator=(const CDocumentGpsData&) = delete;

    [[nodiscard]] bool HasSamples(int testId) const override {
        return m_testsWithSamples.contains(testId);
    }
    void RemoveTrack(int testId) override { m_testsWithSamples.erase(testId); }

private:
    std::set<int> m_testsWithSamples;
};
