/*
 * A coordinate edit of at most 30 characters whose filter, once switched off, comes back on after
 * the next text change.
 */
#include "controls/CXEditCoord.h"

CXEditCoord::CXEditCoord(QWidget* parent) : CXEdit(kCoordinate, 30, false, parent) {}

void CXEditCoord::SetTextWithFilter(const QString& text, bool filter) {
    setFilterActive(filter);
    setText(text);
}

void CXEditCoord::OnChangeFilter() {
    CXEdit::OnChangeFilter();
    setFilterActive(true);
}
