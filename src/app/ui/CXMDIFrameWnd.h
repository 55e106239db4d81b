#pragma once
// The base of the program's main window: an MDI frame whose top bar area carries the maker's
// logo at its right end (it hides while a toolbar covers it) and that knows the web address
// the logo opens. The frame owns the logo.

#include "controls/CLogo.h"
#include "controls/ILogoBarArea.h"

#include <QMainWindow>
#include <QPointer>

#include <string>

class QMdiArea;

class CXMDIFrameWnd : public QMainWindow, public ILogoBarArea {
    Q_OBJECT
public:
    static constexpr int kLogoWidth = 53;
    static constexpr int kLogoHeight = 23;

    CXMDIFrameWnd(std::string webAddress, std::string logoFileName);
    ~CXMDIFrameWnd() override;

    [[nodiscard]] const std::string& GetWebAddress() const { return m_webAddress; }
    [[nodiscard]] const std::string& GetLogoFileName() const { return m_logoFileName; }
    [[nodiscard]] CLogo* GetLogo() const { return m_logo; }
    [[nodiscard]] QMdiArea* GetMdiArea() const { return m_mdiArea; }
    // The widget that holds the MDI area (and the tab strip over it).
    [[nodiscard]] QWidget* GetClientArea() const { return m_clientArea; }

    // ILogoBarArea: the frame itself, with the top toolbar area's rectangle.
    QWidget* GetDockBarWindow() override { return this; }
    CRect GetDockBarClientRect() override;
    std::vector<CRect> GetControlBarRects() override;

protected:
    // Makes the logo in the top bar area with its picture from the program folder; false when
    // it cannot be made (a picture that cannot be read is not a failure: nothing is drawn).
    bool CreateLogo();
    void RepositionLogo();
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    // The client area was resized: the MDI area and what covers it are placed again.
    virtual void OnClientResized() {}

private:
    std::string m_webAddress;
    std::string m_logoFileName;
    QPointer<CLogo> m_logo;
    QWidget* m_clientArea = nullptr;
    QMdiArea* m_mdiArea = nullptr;
};
