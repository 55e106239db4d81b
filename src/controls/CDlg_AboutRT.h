#pragma once
// The About box, built at run time: the application's title and version, a line naming its
// developers, the maker's web address as a link that opens in the browser, and the logo
// picture from the program folder.

#include "controls/CLabel.h"
#include "platform/ui/CRuntimeDlg.h"

#include <string>

class CDlg_AboutRT : public CRuntimeDlg {
    Q_OBJECT
public:
    static constexpr int kFirstLineId = 1002;
    static constexpr int kSecondLineId = 1003;
    static constexpr int kLinkId = 1004;
    static constexpr int kPictureId = 1007;
    static constexpr UINT kDialogStyle = 0x90C80800u;
    static constexpr UINT kDialogExStyle = 0x00000001u;

    // pictureFileName: a file in the program folder.
    CDlg_AboutRT(std::string caption, std::string firstLine, std::string secondLine,
                 std::string linkText, std::string pictureFileName, QWidget* parent = nullptr);

    // Runs the box modally, without a parent.
    int DoModal();
    // Builds and shows the box without waiting (for callers that drive it themselves).
    bool Create();

    CLabel& GetLinkLabel() { return m_link; }
    [[nodiscard]] const std::string& GetPictureFileName() const { return m_pictureFileName; }
    // Draws the logo scaled into the picture control's place, keeping its proportions.
    virtual void PaintPicture(CDC& dc);

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    void OnPaint(CDC& dc) override;

private:
    void AddControls();

    std::string m_caption;
    std::string m_firstLine;
    std::string m_secondLine;
    std::string m_linkText;
    std::string m_pictureFileName;
    CLabel m_link;
    QWidget* m_picture = nullptr;
};
