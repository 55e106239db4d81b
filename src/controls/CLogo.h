#pragma once
// The maker's logo at the right end of the main frame's top bar area: it paints its picture
// (black without one), keeps itself just inside the right edge, hides while a docked bar
// overlaps it, shows a hand cursor, and tells the main window when it is clicked.

#include "platform/Rect.h"
#include "platform/gdi/COlePictureFile.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"

#include <QWidget>

#include <memory>
#include <string_view>

class ILogoBarArea;

inline constexpr const char* kLogoClickMessage = gdi::kMsgLogoClick;

class CLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr UINT kControlId = 3000;

    CLogo();
    ~CLogo() override;

    // Sent to the application's main window when the logo is clicked; wParam and lParam 0.
    static UINT LogoClickMessage();

    // A child of the bar area's dock bar window with that size (style WS_VISIBLE shows it). The
    // area is not owned and must outlive the logo. False without an area or a dock bar window.
    bool Create(ILogoBarArea* area, UINT id, UINT style, CSize size);
    // Replaces the picture by one loaded from the file (a file that cannot be read leaves no
    // picture to draw).
    void SetPictureFile(std::string_view path);
    bool HasPicture() const { return m_picture != nullptr && m_picture->HasPicture(); }

    // Moves the logo to the top right of the dock bar, inside its edge, and hides it while the
    // docked bars reach over it. The main frame calls this after every layout.
    virtual void RepositionInDockBar();
    // The bar area when the logo's parent is its dock bar, else null.
    virtual ILogoBarArea* GetDockBar() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ILogoBarArea* m_area = nullptr;
    std::unique_ptr<COlePictureFile> m_picture;
    CRect m_lastPainted;
};
