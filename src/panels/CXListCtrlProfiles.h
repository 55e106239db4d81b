#pragma once
// The management panel's list of the profile's layouts other than the current one: the first
// eight with their Ctrl+digit keys. A click stores the row's layout as the document's chosen
// layout, which the document's profile commands act on; a double click loads it; a right click
// offers load, remove and rename, whose command goes to the parent. Document and profile are
// not owned.
//
// Thread: the user-interface thread.

#include "controls/CXListCtrl.h"

class ILayout;
class IPanelDocument;
class IProfile;

class CXListCtrlProfiles : public CXListCtrl {
    Q_OBJECT
public:
    CXListCtrlProfiles(IProfile* profile, std::uint8_t characterSet = 0, QWidget* parent = nullptr);
    ~CXListCtrlProfiles() override;

    // Deletes every row, keeps the document (none detaches) and fills the list again.
    void SetDocument(IPanelDocument* document);
    // Nothing without a document; else the chosen layout is cleared and the rows written anew.
    void Refill();
    // Clears the document's chosen layout, then answers the selected row's layout (none
    // without a selection, or when that layout has left the profile) and stores it as chosen.
    ILayout* GetSelectedLayout();

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] bool IsProfileLayout(const ILayout* layout) const;

    IProfile* m_profile;
    IPanelDocument* m_document = nullptr;
};
