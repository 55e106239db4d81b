/*
 * Stores the list's items and columns in two vectors and shows them to Qt's views as a flat table.
 * Inserting and removing wrap the vector edit in Qt's begin and end calls, which must name the
 * same position as the edit. An item may hold fewer texts than there are columns, and the column
 * edits and SetText keep to that. SetText itself signals nothing; views learn of changed contents
 * through ItemChanged.
 */
#include "platform/listview/ListModel.h"

#include <algorithm>

namespace platform::listview {

namespace {

// Text returns a reference, so the empty answer needs an object that outlives the call.
const QString& EmptyText() {
    static const QString empty;
    return empty;
}

} // namespace

const QString& SListItem::Text(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= texts.size()) {
        return EmptyText();
    }
    return texts[static_cast<std::size_t>(column)];
}

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : ItemCount();
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !IsItem(index.row()) || !IsColumn(index.column())) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return Item(index.row()).Text(index.column());
    }
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !IsColumn(section)) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return Column(section).text;
    }
    return {};
}

int ListModel::InsertItem(int index, SListItem item) {
    // Clamped before the views are told, so they hear the real position: with 5 items, 99 becomes
    // 5 and appends, and -1 becomes 0.
    index = std::clamp(index, 0, ItemCount());
    beginInsertRows(QModelIndex(), index, index);
    m_items.insert(m_items.begin() + index, std::move(item));
    endInsertRows();
    return index;
}

void ListModel::RemoveItem(int item) {
    if (!IsItem(item)) {
        return;
    }
    beginRemoveRows(QModelIndex(), item, item);
    m_items.erase(m_items.begin() + item);
    endRemoveRows();
}

void ListModel::RemoveAllItems() {
    if (m_items.empty()) {
        return;
    }
    beginResetModel();
    m_items.clear();
    endResetModel();
}

int ListModel::InsertColumn(int index, SListColumn column) {
    index = std::clamp(index, 0, ColumnCount());
    beginInsertColumns(QModelIndex(), index, index);
    m_columns.insert(m_columns.begin() + index, std::move(column));
    for (SListItem& item : m_items) {
        // Texts {A, B} with a column inserted at 1 become {A, empty, B}. Inserted at 2 they stay
        // as they are, since a missing trailing text already reads as empty.
        if (static_cast<std::size_t>(index) < item.texts.size()) {
            item.texts.insert(item.texts.begin() + index, QString());
        }
    }
    endInsertColumns();
    return index;
}

void ListModel::RemoveColumn(int column) {
    if (!IsColumn(column)) {
        return;
    }
    beginRemoveColumns(QModelIndex(), column, column);
    m_columns.erase(m_columns.begin() + column);
    for (SListItem& item : m_items) {
        if (static_cast<std::size_t>(column) < item.texts.size()) {
            item.texts.erase(item.texts.begin() + column);
        }
    }
    endRemoveColumns();
}

void ListModel::SetText(int item, int column, const QString& text) {
    // Column 0 is accepted even while the list has no columns.
    if (!IsItem(item) || column < 0 || (column > 0 && !IsColumn(column))) {
        return;
    }
    std::vector<QString>& texts = Item(item).texts;
    const auto at = static_cast<std::size_t>(column);
    if (at >= texts.size()) {
        // Clearing a text that was never stored needs no room for it.
        if (text.isEmpty()) {
            return;
        }
        // Reserving for all columns at once spares reallocations when a row is filled column by
        // column.
        texts.reserve(std::max(static_cast<std::size_t>(ColumnCount()), at + 1));
        texts.resize(at + 1);
    }
    texts[at] = text;
}

// Order {2, 0, 1} puts old item 2 first. Only the size is checked: each index must be in range and
// occur once, because the items are moved out, and a repeated index would pick up one already
// emptied.
void ListModel::Reorder(const std::vector<int>& order) {
    if (order.size() != m_items.size()) {
        return;
    }
    emit layoutAboutToBeChanged();
    std::vector<SListItem> sorted;
    sorted.reserve(m_items.size());
    for (int from : order) {
        sorted.push_back(std::move(m_items[static_cast<std::size_t>(from)]));
    }
    m_items = std::move(sorted);
    emit layoutChanged();
}

void ListModel::HeaderChanged(int column) {
    if (IsColumn(column)) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
}

void ListModel::ItemChanged(int item) {
    // Without columns the last index would ask for column -1.
    if (IsItem(item) && ColumnCount() > 0) {
        emit dataChanged(index(item, 0), index(item, ColumnCount() - 1));
    }
}

} // namespace platform::listview
