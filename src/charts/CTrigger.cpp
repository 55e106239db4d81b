#include "charts/CTrigger.h"

#include "charts/GdiSlots.h"

CTrigger::CTrigger() {
    CreatePen();
    CreateBrush();
}

CTrigger::~CTrigger() = default;

void CTrigger::CreatePen() {
    ReplacePen(m_pPen, m_crPen, m_nPenWidth);
}

void CTrigger::CreateBrush() {
    ReplaceBrush(m_pBrush, m_crBrush);
}

void CTrigger::DeleteBrush() {
    m_pBrush.reset();
}
