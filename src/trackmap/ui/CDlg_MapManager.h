#pragma once
// "Map selection": the map files of the TRACKS folder, the selected one previewed with the lap
// and test it was computed from; loads one for the open tests, deletes, modifies, exports and
// imports map files and opens the folder.

#include "platform/gdi/CImageList.h"
#include "platform/ui/CDialog.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/STrackMapData.h"
#include "trackmap/draw/CDisegnaMappaMFC.h"

#include <functional>
#include <string>
#include <vector>

class CDC;
class CXListCtrl;
class IProfile;
class QPlainTextEdit;
class QPushButton;

// What the manager asks of the document; every member may be empty (no document).
struct SMapManagerDocument {
    std::function<int()> testCount;
    // 1 when the map (its file name in TRACKS) was loaded for the open tests.
    std::function<int(const std::string& mapName)> loadMap;
    std::function<void()> unloadMap;
    // The file name of the map the document holds; empty for none.
    std::function<std::string()> currentMapName;
};

class CDlg_MapManager : public CDialog, public CVEKGestioneMappa, public CDisegnaMappaMFC {
    Q_OBJECT
public:
    static constexpr int kDialogId = 130;
    static constexpr const char* kTable = "IDD_DIALOG_MAPMANAGER";
    static constexpr int kList = 1446;
    static constexpr int kListLabel = 1130;
    static constexpr int kPreview = 1072;
    static constexpr int kDescription = 1225;
    static constexpr int kLoad = 1898;
    static constexpr int kDelete = 1251;
    static constexpr int kModify = 1256;
    static constexpr int kMail = 1900;
    static constexpr int kExport = 1845;
    static constexpr int kImport = 1250;
    static constexpr int kOpenFolder = 1899;
    static constexpr UINT kTimer = 1;
    static constexpr UINT kTimerMs = 200;
    // The tests database's strip of 16-pixel images; every map file shows its image 22.
    static constexpr UINT kImagesBitmap = 147;
    static constexpr int kMapFileImage = 22;
    static constexpr int kFileColumnWidth = 500;

    CDlg_MapManager(SMapManagerDocument document, IProfile* profile, QWidget* parent);
    ~CDlg_MapManager() override;

    // The list's map names (without ".mp"), in their order.
    [[nodiscard]] std::vector<std::string> ListedMaps() const;
    [[nodiscard]] CXListCtrl* GetList() const { return m_list; }
    // A mail is being handed to the mail program (off the user-interface thread).
    [[nodiscard]] bool IsMailPending() const { return m_mailsPending > 0; }
    [[nodiscard]] bool IsPreviewing() const { return m_previewing; }
    void PaintPreview(CDC& dc);

    void OnLoad();
    void OnDelete();
    void OnModify();
    // The selected map file attached to a mail to the application's mail address; when the
    // mail program cannot take it, a mailto link asks the user to attach the file.
    void OnMail();
    void OnExport();
    void OnImport();
    void OnOpenFolder();
    void OnTimer();

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    class Preview;

    void FillList();
    void SelectRow(int row);
    [[nodiscard]] int SelectedRow() const; // -1 for none
    void OnMailHandedOver(bool failed, const std::string& to, const std::string& text,
                          const std::vector<std::string>& attachments);
    void ClearPreview();
    void LoadPreview(int row);
    [[nodiscard]] std::string SelectedMapName() const; // with ".mp"; empty for none
    [[nodiscard]] bool HasTests() const;

    SMapManagerDocument m_document;
    STrackMapData m_fitted;
    int m_previewed = -1;
    bool m_previewing = false;
    int m_mailsPending = 0;
    CXListCtrl* m_list = nullptr;     // a child of the dialog
    std::vector<std::string> m_files; // the listed file names, by the items' data
    CImageList m_images;
    QPlainTextEdit* m_description = nullptr;
    Preview* m_preview = nullptr;
};
