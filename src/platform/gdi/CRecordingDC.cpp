// A context that records its calls for tests and draws them too.

#include "platform/gdi/CRecordingDC.h"

#include <algorithm>
#include <cmath>

CRecordingDC::CRecordingDC(CSize size, int dpi)
    : m_image(std::max(1, size.cx), std::max(1, size.cy), QImage::Format_RGB32) {
    m_image.fill(0xFFFFFFFFu);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    m_image.setDotsPerMeterX(dpm);
    m_image.setDotsPerMeterY(dpm);
    AttachImage(&m_image);
    SetRecorder(this);
}

CRecordingDC::~CRecordingDC() {
    SetRecorder(nullptr);
    DeleteDC();
}

std::vector<SDrawRecord> CRecordingDC::RecordsOf(SDrawRecord::Op op) const {
    std::vector<SDrawRecord> out;
    std::copy_if(m_records.begin(), m_records.end(), std::back_inserter(out),
                 [op](const SDrawRecord& r) { return r.op == op; });
    return out;
}
