#include "support/ui/BenchFrame.h"

namespace benchsupport {

CBenchFrame::CBenchFrame(IFinestra* window) : m_window(window) {}

void CBenchFrame::Close() {
    close();
}

} // namespace benchsupport
