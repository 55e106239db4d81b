/*
 * Builds the box from control descriptions added in the constructor, before DoModal or Create
 * makes the window. DoDataExchange binds the link label and looks up the picture control. That
 * control only marks a place: OnInitDialog hides it, and PaintPicture reads its geometry to draw
 * the file's picture on the dialog itself.
 */
#include "controls/CDlg_AboutRT.h"

#include "base/CVEKGestioneUtility.h"
#include "platform/gdi/COlePictureFile.h"
#include "platform/gdi/WindowMessages.h"

CDlg_AboutRT::CDlg_AboutRT(std::string caption, std::string firstLine, std::string secondLine,
                           std::string linkText, std::string pictureFileName, QWidget* parent)
    : CRuntimeDlg(parent), m_caption(std::move(caption)), m_firstLine(std::move(firstLine)),
      m_secondLine(std::move(secondLine)), m_linkText(std::move(linkText)),
      m_pictureFileName(std::move(pictureFileName)), m_link(this) {
    m_link.hide();
    AddControls();
}

void CDlg_AboutRT::AddControls() {
    AddItem("LTEXT", "", m_firstLine, 0x1280, 157, 8, 178, 12, kFirstLineId);
    AddItem("LTEXT", "", m_secondLine, 0x1000, 157, 25, 178, 52, kSecondLineId);
    AddItem("CTEXT", "", m_linkText, 0x1001, 7, 89, 270, 37, kLinkId);
    AddItem("CONTROL", "Static", "", 0x000E, 7, 7, 140, 71, kPictureId);
    AddItem("DEFPUSHBUTTON", "", "OK", 0x10000, 285, 111, 50, 16, IDOK);
}

int CDlg_AboutRT::DoModal() {
    return CRuntimeDlg::DoModal(m_caption, kDialogStyle, kDialogExStyle, CRect(), nullptr);
}

bool CDlg_AboutRT::Create() {
    return CreateRuntime(m_caption, kDialogStyle, kDialogExStyle, CRect(), parentWidget());
}

void CDlg_AboutRT::DoDataExchange() {
    m_link.SubclassDlgItem(kLinkId, this);
    m_picture = qobject_cast<QWidget*>(GetDlgItem(this, kPictureId));
}

bool CDlg_AboutRT::OnInitDialog() {
    CRuntimeDlg::OnInitDialog();
    m_link.SetUnderline(true);
    m_link.SetWebLink(true, false);
    m_link.SetPointSize(25);
    if (m_picture != nullptr) {
        // A hidden widget keeps its geometry, so PaintPicture can still read the place while the
        // control no longer covers the drawing.
        m_picture->hide();
    }
    return true;
}

void CDlg_AboutRT::OnPaint(CDC& dc) {
    PaintPicture(dc);
}

void CDlg_AboutRT::PaintPicture(CDC& dc) {
    if (m_picture == nullptr) {
        return;
    }
    const QRect place = m_picture->geometry();
    COlePictureFile picture;
    if (picture.LoadFromFile(CVEKGestioneUtility::MakeExeFolderPath(m_pictureFileName)) != 0) {
        // The edges come from the width and height because QRect::right() is left + width - 1:
        // left 10 and width 140 give 150 here, not 149.
        picture.Draw(&dc, place.left(), place.top(), place.left() + place.width(),
                     place.top() + place.height());
    }
    // Reached after a failed load too; the box then simply shows no picture.
    picture.Release();
}
