#pragma once
// The display context of the 3D views, as far as the document keeps it: the runs-aligned option
// the scene tells it.

class CGLDisplayContext {
public:
    CGLDisplayContext();
    ~CGLDisplayContext();
    CGLDisplayContext(const CGLDisplayContext&) = delete;
    CGLDisplayContext& operator=(const CGLDisplayContext&) = delete;

    void SetRunsAligned(bool aligned) { m_runsAligned = aligned; }
    [[nodiscard]] bool GetRunsAligned() const { return m_runsAligned; }

private:
    bool m_runsAligned = true;
};
