#pragma once
// The choice of one loaded test: one row per test (its folder and name), the first selected;
// OK with a row chosen gives its test, Cancel none.

#include "platform/ui/CDialog.h"

#include <string>
#include <vector>

class CAnalyzerDoc;
class CTLX;
class QListWidget;

class CDlg_ScegliProva : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 149;
    static constexpr const char* kLanguageTable = "IDD_DIALOG_SCEGLIPROVA";
    static constexpr int kList = 2171;

    // The document is not owned and outlives the dialog; title is the caption.
    CDlg_ScegliProva(const CAnalyzerDoc& document, std::string title, QWidget* parent = nullptr);

    // The test chosen with OK; none before, after Cancel and after OK without a row.
    [[nodiscard]] CTLX* GetChosenTest() const { return m_chosen; }
    [[nodiscard]] QListWidget* GetList() const { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const CAnalyzerDoc& m_document;
    QListWidget* m_list = nullptr;
    std::vector<CTLX*> m_rows;
    CTLX* m_chosen = nullptr;
};
