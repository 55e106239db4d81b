#pragma once
// The column header of a report-view list: one item per column with its text, format, width,
// image, bitmap and parameter, kept in the list's store. A derived header may paint itself
// through the drawing layer (PaintsItself, OnPaint) in the coordinates of an unscrolled header,
// where item 0 starts at x = 0 whatever the list's horizontal scroll.

#include "platform/listview/ListViewTypes.h"

#include <QHeaderView>

class CImageList;
class QPaintEvent;

namespace platform::listview {
class ListModel;
}

class CHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CHeaderCtrl(QWidget* parent = nullptr);
    ~CHeaderCtrl() override;

    int GetItemCount() const;
    // False for an index out of range; reads or writes the fields that item->mask names.
    bool GetItem(int index, HDITEM* item) const;
    bool SetItem(int index, const HDITEM* item);
    // The item's rectangle in unscrolled header coordinates; false for an index out of range.
    bool GetItemRect(int index, CRect* rect) const;
    // The index of the item shown at that position from the left, -1 when none.
    int OrderToIndex(int order) const;
    // The width the item needs to show its whole contents (image, text, bitmap) with the
    // padding the header draws them with; 0 for an index out of range.
    virtual int GetItemContentWidth(int index) const;

    // The header's image list (not owned; it must outlive its use). Gives the previous one.
    virtual CImageList* SetImageList(CImageList* imageList);
    CImageList* GetImageList() const { return m_imageList; }

    // Fills layout->pwpos with the place the header takes at the top of *layout->prc (the
    // list's client area, in the list widget's coordinates) and moves prc's top below it.
    virtual bool Layout(HDLAYOUT* layout);

    // The header's client rectangle: unscrolled coordinates of the visible part.
    CRect GetClientRect() const;

protected:
    // A derived header that draws everything itself answers true; OnPaint then gets a context
    // whose logical coordinates are those of GetItemRect, clipped to the part to paint.
    virtual bool PaintsItself() const { return false; }
    virtual void OnPaint(CDC* dc);
    // Draws an item whose format has HDF_OWNERDRAW (ODT_HEADER record).
    virtual void DrawItem(DRAWITEMSTRUCT* drawItem);
    // The system colours changed.
    virtual void OnSysColorChange();

    platform::listview::ListModel* Store() const;
    void paintEvent(QPaintEvent* event) override;

private:
    CImageList* m_imageList = nullptr;
    int m_lookSubscription = 0;
};
