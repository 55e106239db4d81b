/*
 * Looks rows up by key and walks them with the map's cursor; the walk takes its count beforehand
 * and passes over entries without a row.
 */
#include "gps/manager/db/XMapStructRec.h"

namespace NS_Db060203 {

CStructRec* XMapStructRec::Find(int key) const {
    Pair pair;
    return Lookup(key, pair) ? RowOf(pair) : nullptr;
}

void XMapStructRec::ForEach(const std::function<void(CStructRec&)>& visit) {
    const int count = GetCount();
    Pair pair = MoveFirst();
    for (int i = 0; i < count; ++i, pair = MoveNext()) {
        if (CStructRec* row = RowOf(pair)) {
            visit(*row);
        }
    }
}

} // namespace NS_Db060203
