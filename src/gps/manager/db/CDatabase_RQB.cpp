/*
 * Holds the connection and the table catalogue that derived databases fill, and passes error texts
 * to the owner's callback. The maps delete their entries through the typed DeleteItemObject
 * overrides.
 */
#include "gps/manager/db/CDatabase_RQB.h"

#include "platform/TextEncoding.h"

namespace NS_Db060203 {

void XMapColonne::DeleteItemObject(Pair& pair) {
    delete static_cast<CColumnEntry*>(pair.object);
    pair.object = nullptr;
}

// Deleting a table entry also frees its columns, through the destructor of its own column map.
void XMapTabelle::DeleteItemObject(Pair& pair) {
    delete static_cast<CTableEntry*>(pair.object);
    pair.object = nullptr;
}

CDatabase_RQB::~CDatabase_RQB() {
    m_connection.Close();
}

void CDatabase_RQB::Close() {
    m_connection.Close();
}

CTableEntry* CDatabase_RQB::FindCatalogTable(std::string_view name) {
    CTableEntry* found = nullptr;
    const int count = m_tables.GetCount();
    XMap_RQB::Pair pair = m_tables.MoveFirst();
    // The count bounds the walk, so the pair fetched after the last entry is never examined. The
    // first match ends it.
    for (int i = 0; i < count && !found; ++i, pair = m_tables.MoveNext()) {
        auto* entry = static_cast<CTableEntry*>(pair.object);
        if (entry && platform::EqualsNoCase(entry->name, name)) {
            found = entry;
        }
    }
    return found;
}

void CDatabase_RQB::Report(const std::string& text) const {
    if (!m_sink) {
        return;
    }
    platform::UserMessage message;
    message.text = text;
    message.icon = platform::MessageIcon::Stop;
    m_sink(message);
}

} // namespace NS_Db060203
