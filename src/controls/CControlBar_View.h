#pragma once
// A docking, resizable side bar that hosts a view of a given run-time class in a frame of its
// own, so that a view can live in a docked panel. It also keeps the visibility the main frame
// asks it to remember. Docking, sizing and the caption are the dock widget's; saving the bars'
// state belongs to the main frame.

#include "platform/ui/CCreateContext.h"
#include "platform/ui/WindowStyles.h"

#include <QDockWidget>
#include <QPointer>

#include <string>

class CControlBar_View : public QDockWidget {
    Q_OBJECT
public:
    // The inner frame exists from construction; its window and the view come with the bar's.
    CControlBar_View();
    ~CControlBar_View() override;

    // Copies the context (none: the application's main window becomes its current frame), sets
    // its view class and creates the bar with the title, parent, id and style (WS_VISIBLE shows
    // it). False when the frame or the view cannot be made.
    [[nodiscard]] virtual bool CreateWithView(QWidget* parent, const CRuntimeClass* viewClass,
                                              const CCreateContext* context,
                                              const std::string& title, UINT style, UINT id);

    QWidget* GetInnerFrame() const { return m_frame; }
    // The view in the inner frame, null before creation.
    QWidget* GetView() const { return m_view; }
    const CCreateContext& GetCreateContext() const { return m_context; }
    UINT GetBarStyle() const { return m_style; }

    // The visibility the main frame stored to restore later.
    bool GetRememberedVisibility() const { return m_rememberedVisible; }
    void SetRememberedVisibility(bool visible) { m_rememberedVisible = visible; }

protected:
    // After the bar's own creation: the inner frame as a visible child holding the view.
    virtual bool OnCreate();
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_view;
    CCreateContext m_context;
    UINT m_style = 0;
    bool m_rememberedVisible = false;
};
