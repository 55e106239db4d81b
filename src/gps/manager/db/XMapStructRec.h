#pragma once
// A map from record key to an owned row. The per-item delete is the table's own; the map never
// deletes a row except through DeleteAll.

#include "base/XMap_RQB.h"
#include "gps/manager/db/CStructRec.h"

#include <functional>

namespace NS_Db060203 {

class XMapStructRec : public XMap_RQB {
public:
    // The row of an entry (null for none).
    [[nodiscard]] static CStructRec* RowOf(const Pair& pair) {
        return static_cast<CStructRec*>(pair.object);
    }
    // The row under key, null when absent; the cursor does not move.
    [[nodiscard]] CStructRec* Find(int key) const;
    // Every row in key order. The map must not change meanwhile.
    void ForEach(const std::function<void(CStructRec&)>& visit);
};

} // namespace NS_Db060203
