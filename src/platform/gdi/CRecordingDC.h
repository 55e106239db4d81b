#pragma once
// A device context that keeps every drawing call with its arguments and the context state, for
// tests that check what was drawn. It also draws into an image of its own, so text measures and
// pixels are there too. Tests may fix how texts measure (gdi::CFixedPitchMeasurer), make it a
// printer and choose what GetDeviceCaps answers.

#include "platform/gdi/CDC.h"

#include <QImage>

#include <vector>

class CRecordingDC : public CDC, private IDrawRecorder {
public:
    explicit CRecordingDC(CSize size = CSize(640, 480), int dpi = 96);
    ~CRecordingDC() override;

    const std::vector<SDrawRecord>& Records() const { return m_records; }
    std::vector<SDrawRecord> RecordsOf(SDrawRecord::Op op) const;
    void Clear() { m_records.clear(); }
    const QImage& Image() const { return m_image; }

    // Texts measure by this measurer (device pixels; not owned, null: the font's metrics).
    using CDC::SetTextMeasurer;
    // IsPrinting and GetDeviceCaps(TECHNOLOGY) answer as a printer's.
    using CDC::SetPrinting;
    // GetDeviceCaps(index) answers value; LOGPIXELSX and LOGPIXELSY also scale the mapping
    // modes. HORZRES and VERTRES are answers only: the image keeps its size.
    using CDC::SetDeviceCaps;

private:
    void Record(SDrawRecord record) override { m_records.push_back(std::move(record)); }

    QImage m_image;
    std::vector<SDrawRecord> m_records;
};
