#pragma once
// The choice of one criterion's values for the tests browser: a tree with a line per row of the
// criterion's table, ticked or not by its image; OK gives the ticked codes in tree order and a
// filter that selects tests with any of them. The database outlives the dialog.

#include "platform/gdi/CImageList.h"
#include "platform/ui/CDialog.h"
#include "testdb/SelectionCriteria.h"

#include <cstdint>
#include <string>
#include <vector>

class CTreeCtrl;
class IDBFileTLX;

class CDlg_SelCriterio : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 293;
    static constexpr const char* kTable = "IDD_DIALOG_SELCRITERIO";

    CDlg_SelCriterio(testdb::CriterionKind kind, int count, const int32_t* codes,
                     IDBFileTLX* database, QWidget* parent = nullptr);
    ~CDlg_SelCriterio() override;

    // After OK: the chosen codes (0 for none), in tree order, and a copy of the filter.
    [[nodiscard]] int GetSelectedCount() const { return static_cast<int>(m_codes.size()); }
    [[nodiscard]] const std::vector<int32_t>& GetSelectedCodes() const { return m_codes; }
    [[nodiscard]] std::string GetFilter() const { return m_filter; }
    void FreeSelectedCodes() { m_codes.clear(); }

    [[nodiscard]] CTreeCtrl* GetTree() const { return m_tree; }
    // Whether a line shows the ticked image.
    [[nodiscard]] bool IsTicked(int item) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void FillTree();
    void OnTreeClick();
    void OnTreeRightClick();
    // +1 ticks, -1 unticks every line with the code; nothing for a negative code.
    void ChangeTick(int32_t code, int step);
    void UntickAll();
    [[nodiscard]] int BaseImage() const;

    testdb::CriterionKind m_kind;
    std::vector<int32_t> m_codes;
    std::string m_filter;
    IDBFileTLX* m_database;
    CImageList m_images;
    CTreeCtrl* m_tree = nullptr;
    int32_t m_lastCode = -1;
    std::string m_lastText;
};
