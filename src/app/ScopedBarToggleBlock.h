#pragma once
// Blocks the host's bar toggle while a modal dialog of the document runs, and enables it again
// however the dialog ends, a throw included. Blocks nest: only the outermost one switches the
// toggle, so an inner dialog's end does not free the key under the outer one.

#include "app/IDocumentHost.h"

namespace app {

class ScopedBarToggleBlock {
public:
    // depth counts the blocks open on that host; it outlives the block.
    ScopedBarToggleBlock(IDocumentHost& host, int& depth) : m_host(host), m_depth(depth) {
        if (m_depth++ == 0) {
            m_host.SetBarToggleEnabled(false);
        }
    }
    ~ScopedBarToggleBlock() {
        if (--m_depth == 0) {
            m_host.SetBarToggleEnabled(true);
        }
    }
    ScopedBarToggleBlock(const ScopedBarToggleBlock&) = delete;
    ScopedBarToggleBlock& operator=(const ScopedBarToggleBlock&) = delete;

private:
    IDocumentHost& m_host;
    int& m_depth;
};

} // namespace app
