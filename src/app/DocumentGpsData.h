#pragma once
// The document's GPS tracks of the loaded tests, keyed by test id number, seen through what the
// document and its 3D scene ask of them. CDocumentGpsData is the document's owned object: it owns
// the GPS data manager that the test loader fills.

#include <memory>

class CGPSTrackDataMng;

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

    // Test ids outside the manager's 16-bit codes have no track.
    [[nodiscard]] bool HasSamples(int testId) const override;
    void RemoveTrack(int testId) override;

    [[nodiscard]] CGPSTrackDataMng& GetManager() { return *m_manager; }

private:
    std::unique_ptr<CGPSTrackDataMng> m_manager;
};
