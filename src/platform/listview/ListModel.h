#pragma once
// The items and columns of a report-view list: per item the texts by column, one parameter, the
// selection state, an image and the data a derived control keeps with it; per column the header
// item. The list control and its header reach the store directly; Qt's views see a table model.

#include "platform/gdi/WindowMessages.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace platform::listview {

// Data a derived control keeps with each item; destroyed with the item.
class CListItemExtra {
public:
    virtual ~CListItemExtra() = default;
};

struct SListColumn {
    QString text;
    int format = 0;    // header item format (HDF_*), the justification shared with LVCFMT_*
    int image = 0;     // header image index
    QImage bitmap;     // header bitmap, null for none
    LPARAM lParam = 0; // header item parameter
    // How the list last sized the column to its content (LVSCW_AUTOSIZE or _USEHEADER, 0 for a
    // width given outright) and the width that gave.
    int autoSize = 0;
    int autoSizedWidth = -1;
};

struct SListItem {
    std::vector<QString> texts; // by column; missing trailing texts are empty
    LPARAM param = 0;
    bool selected = false;
    int image = -1;
    std::unique_ptr<CListItemExtra> extra;

    const QString& Text(int column) const;
};

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    int ItemCount() const { return static_cast<int>(m_items.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    bool IsItem(int item) const { return item >= 0 && item < ItemCount(); }
    bool IsColumn(int column) const { return column >= 0 && column < ColumnCount(); }
    SListItem& Item(int item) { return m_items[static_cast<std::size_t>(item)]; }
    const SListItem& Item(int item) const { return m_items[static_cast<std::size_t>(item)]; }
    SListColumn& Column(int column) { return m_columns[static_cast<std::size_t>(column)]; }
    const SListColumn& Column(int column) const {
        return m_columns[static_cast<std::size_t>(column)];
    }

    // index is clamped to 0..ItemCount(); answers where the item went.
    int InsertItem(int index, SListItem item);
    void RemoveItem(int item);
    void RemoveAllItems();
    // index is clamped to 0..ColumnCount(); the items' texts move with their columns.
    int InsertColumn(int index, SListColumn column);
    void RemoveColumn(int column);
    void SetText(int item, int column, const QString& text);
    // Puts the items in the order given by old indices (a permutation of 0..ItemCount()-1).
    void Reorder(const std::vector<int>& order);
    // Tells the views that a header item changed.
    void HeaderChanged(int column);
    void ItemChanged(int item);

private:
    std::vector<SListItem> m_items;
    std::vector<SListColumn> m_columns;
};

} // namespace platform::listview
