#pragma once
// The header of the extended list controls: it paints every column header itself, with an image
// of its image list (the lists' column checkboxes), an optional bitmap at the right and the
// title in blue, or the title alone as vertical text.

#include "platform/listview/CHeaderCtrl.h"

class CXHeaderCtrl : public CHeaderCtrl {
    Q_OBJECT
public:
    explicit CXHeaderCtrl(QWidget* parent = nullptr);

    // The room left and right of an item's contents (6 pixels); the lists' cells use it as the
    // left margin of their images.
    int GetSpacing() const { return m_spacing; }
    void SetSpacing(int spacing) { m_spacing = spacing; }
    bool GetDoubleBuffer() const { return m_doubleBuffer; }
    void SetDoubleBuffer(bool on) { m_doubleBuffer = on; }
    // Titles drawn reading upwards, without images and bitmaps.
    bool GetVerticalText() const { return m_verticalText; }
    void SetVerticalText(bool on);
    // The header reaches past the list's right edge by twice the border width.
    bool GetLayoutFlag() const { return m_layoutFlag; }
    void SetLayoutFlag(bool on);
    // The size of the first image, 0 until a list with images is set.
    CSize GetImageSize() const { return CSize(m_imageWidth, m_imageHeight); }

    CImageList* SetImageList(CImageList* imageList) override;
    bool Layout(HDLAYOUT* layout) override;
    // The spacing either side, the image and the bitmap with their spacing, and the title in the
    // font the header paints with.
    int GetItemContentWidth(int index) const override;

    // Paints the header into dc (logical coordinates as GetItemRect gives them), as the window
    // does.
    void Paint(CDC* dc);

protected:
    bool PaintsItself() const override { return true; }
    void OnPaint(CDC* dc) override;
    void OnSysColorChange() override;

private:
    void ReadColours();
    void DrawItemContents(CDC* dc, int index, const HDITEM& item, CRect rect);
    void DrawVerticalTitle(CDC* dc, const QString& title, const CRect& rect);

    bool m_doubleBuffer = true;
    bool m_verticalText = false;
    int m_spacing = 6;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_layoutFlag = false;
    COLORREF m_btnHighlight = 0;
    COLORREF m_btnShadow = 0;
    COLORREF m_btnFace = 0;
    COLORREF m_btnText = 0;
};
