#pragma once
// "Test information": what the logger recorded and what the program knows of one test, one
// line per tree item. The test is not owned and only read; it outlives the dialog.

#include "platform/gdi/CImageList.h"
#include "platform/ui/CDialog.h"

#include <string>

class CTLX;
class CTreeCtrl;

class CDlg_TLXInfo : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 294;
    static constexpr const char* kTable = "IDD_DIALOG_TLX_INFO";
    static constexpr int kTree = 1217;
    static constexpr unsigned kImagesBitmap = 224;

    // lengthUnit: the application's length unit text ("m", "ft").
    CDlg_TLXInfo(const CTLX& test, std::string lengthUnit, QWidget* parent);
    ~CDlg_TLXInfo() override;

    [[nodiscard]] CTreeCtrl* GetTree() const { return m_tree; }

protected:
    bool OnInitDialog() override;

private:
    const CTLX& m_test;
    std::string m_lengthUnit;
    CImageList m_images;
    CTreeCtrl* m_tree = nullptr;
};
