#pragma once
// The record of one row of the measures list, owned by the row through the list's item extra.
// It counts itself in its list while it lives.

#include "panels/CXListCtrlMisure.h"
#include "platform/listview/ListModel.h"

#include <memory>
#include <string>
#include <vector>

class CXListCtrlMisure::RIGA : public platform::listview::CListItemExtra {
public:
    RIGA(RowKind kind, int& live) : kind(kind), m_live(live) { ++m_live; }
    ~RIGA() override { --m_live; }
    RIGA(const RIGA&) = delete;
    RIGA& operator=(const RIGA&) = delete;

    // The second and later rows of a measure's group.
    bool continuation = false;
    // Rows from this one to the end of its group.
    int span = 1;
    // Set during a paint once the merged cells over this row are drawn.
    bool drawn = false;
    // The rows after this one in its group (owned by their rows).
    std::vector<RIGA*> following;
    RowKind kind;
    std::string caption;
    std::unique_ptr<DATIRIGA> data;

private:
    int& m_live;
};
