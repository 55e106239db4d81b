#pragma once
// "Math channels": the General set of the math engine and the math channels stored in each
// loaded test, one tab each, edited side by side, with a paste buffer that carries channels
// between tabs, the lists a formula is put together from, the formula check, the constants and
// whole sets read from or written to .amc files. Nothing reaches the engine, the tests or the
// profile before OK but the engine's identifiers and the constants a formula check hands over;
// OK replaces the engine's set and constants and, in test mode, rewrites and saves every loaded
// test from its list. The document and its tests outlive the dialog.

#include "app/core/IMathChannelsDocument.h"
#include "channels/SCanaleMath.h"
#include "platform/ui/CDialog.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDlg_ChangeMeasureName;
class CMatematica;
class CTLX;
class CXEdit;
class CXTabCtrl;
class IProfile;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QString;

class CDlg_CanaliMath : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 287;
    static constexpr const char* kTable = "IDD_DIALOG_CANALI_MATH";
    static constexpr int kTabs = 2170;
    static constexpr int kChannelList = 1011;
    static constexpr int kInsert = 1229;
    static constexpr int kDelete = 1806;
    static constexpr int kName = 1022;
    static constexpr int kRename = 1846;
    static constexpr int kUnit = 1023;
    static constexpr int kFullScale = 1028;
    static constexpr int kZeroScale = 1027;
    static constexpr int kRate = 1188;
    static constexpr int kFilter = 1045;
    static constexpr int kSpeedChannel = 1119;
    static constexpr int kSpeedReference = 1595;
    static constexpr int kAutoInsert = 1594;
    static constexpr int kOverwrite = 1596;
    static constexpr int kModifyFunction = 1845;
    static constexpr int kFunctionName = 2088;
    static constexpr int kPositionName = 2089;
    static constexpr int kAddToBuffer = 1174;
    static constexpr int kPaste = 1181;
    static constexpr int kEmptyBuffer = 1183;
    static constexpr int kBuffer = 1182;
    static constexpr int kFormula = 1000;
    static constexpr int kMessage = 1004;
    static constexpr int kUnitLength = 8;
    static constexpr int kFormulaLength = 254;
    // Formula tools, constants and channel sets.
    static constexpr int kTestChannel = 1226;
    static constexpr int kConstantList = 1009;
    static constexpr int kSymbolList = 1013;
    static constexpr int kFunctionList = 1014;
    static constexpr int kIdentifierList = 1010;
    static constexpr int kConstantName = 1189;
    static constexpr int kConstantValue = 1192;
    static constexpr int kNewConstant = 1184;
    static constexpr int kDeleteConstant = 1185;
    static constexpr int kImportSet = 1250;
    static constexpr int kExportSet = 1251;
    static constexpr int kDefaultSet = 1252;
    static constexpr int kConstantNameLength = 32;
    static constexpr const char* kSetFilter = "VEK - Math file (*.amc)|*.amc||";

    using Mode = MathChannelsMode;

    // The records of one tab: the General set (no test) or one loaded test's math channels.
    struct SProva {
        CTLX* test = nullptr;
        std::vector<SCanaleMath> channels;
    };

    CDlg_CanaliMath(Mode mode, IMathChannelsDocument& document, QWidget* parent);
    ~CDlg_CanaliMath() override;

    // The scale rules (dialogs/MathChannelRules.h).
    [[nodiscard]] static float ClampZeroScale(float zero, float full);
    [[nodiscard]] static float ClampFullScale(float zero, float full);
    // Brings the test's math channels in line with the list, registering each new channel with
    // registerMeasure and saving with save (the document's); answers the save's result.
    static int ApplyToTest(CTLX& test, const std::vector<SCanaleMath>& list, IProfile* profile,
                           const std::function<void(const CTLX&, int)>& registerMeasure,
                           const std::function<int(CTLX&)>& save);

    // The channel list as it stands, and a tab's records as last saved.
    [[nodiscard]] const std::vector<SCanaleMath>& GetChannelRecords() const { return m_list; }
    [[nodiscard]] const SProva& GetTab(int tab) const;
    [[nodiscard]] int GetSelectedIndex() const { return m_selected; }
    // The dialog's constants as stored, and the selected one (-1: none).
    [[nodiscard]] const std::vector<SCostanteMath>& GetConstants() const { return m_constants; }
    [[nodiscard]] int GetSelectedConstant() const { return m_selectedConstant; }
    [[nodiscard]] CXTabCtrl* GetTabStrip() const { return m_tabs; }

    // How the channel-name dialog runs (DoModal unless a test answers it).
    using NameDialogRunner = std::function<int(CDlg_ChangeMeasureName&)>;
    void SetNameDialogRunner(NameDialogRunner runner) { m_runNameDialog = std::move(runner); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildListColumn();
    QWidget* BuildFieldsColumn();
    QWidget* BuildBufferColumn();
    void ConnectControls();
    void FillTabs();

    // Selection and fields.
    void LoadSelection();
    void ShowRecord(const SCanaleMath& record);
    void ClearFields();
    void EnableFields(bool enabled);
    void ShowCodes(int32_t function, int32_t position);
    void StoreSelection();
    void StoreFlags(SCanaleMath& record) const;
    [[nodiscard]] float ReadScale(const CXEdit* field, float fallback) const;
    void ShowScale(CXEdit* field, float value);
    void OnScaleLeft(bool fullScale);
    void OnSpeedChannelClicked();
    void OnSpeedReferenceClicked();
    void OnAutoInsertClicked();

    // Commands.
    void OnInsert();
    void OnDelete();
    void OnRename();
    void OnAddToBuffer();
    void OnPaste();
    void OnEmptyBuffer();
    void SelectFunctionPosition();

    // Tabs.
    void SaveTab();
    void LoadTab();
    void RebuildIdentifiers();
    void OnTabNotify(unsigned code);

    // The list widget over m_list.
    void RefillList();
    void InsertItem(int index, const SCanaleMath& record);
    void SelectOnly(int index);
    [[nodiscard]] std::vector<int> SelectedRows() const;
    void RefillBuffer();
    void ApplyToTests();

    // Formula tools (CDlg_CanaliMathTools.cpp).
    QWidget* BuildToolsRow();
    QWidget* BuildFormulaRow();
    void ConnectTools();
    // The constant fields' focus losses.
    void FilterToolEvent(QObject* watched, QEvent* event);
    void FillFormulaLists();
    // A double-click on an item of a formula list: its text (a function's with its argument
    // hint) replaces the formula's selection.
    void InsertInFormula(const QListWidgetItem& item, bool function);
    void TestChannel();
    // The check of "Test channel" on the shown formula: its message shown and the fault
    // selected; true when the formula compiles.
    [[nodiscard]] bool CheckShownFormula();
    // The first name of a record listed after the shown channel that the formula holds: its
    // start and length in the formula; none when the order is right.
    [[nodiscard]] std::optional<std::pair<int, int>>
    FindChannelComputedLater(const QString& formula) const;
    void SelectInFormula(int from, int to);
    void SelectToken(int index);
    void ShowCompileMessage(int code);

    // Constants.
    void FillConstants();
    void ShowConstants();
    void ShowConstant();
    void StoreConstant();
    void OnConstantSelected();
    void OnConstantNameLeft();
    void OnConstantValueLeft();
    void OnNewConstant();
    void OnDeleteConstant();
    void CommitConstantFields();

    // Channel sets.
    void OnImportSet();
    void OnDefaultSet();
    void OnExportSet();
    [[nodiscard]] bool ConfirmSetReplacement();
    void ImportSet(const std::string& path);

    Mode m_mode;
    IMathChannelsDocument& m_document;
    CMatematica* m_math;
    IProfile* m_profile;
    std::vector<SProva> m_tabLists; // by tab
    int m_currentTab = -1;
    CTLX* m_currentTest = nullptr;
    std::vector<SCanaleMath> m_list; // the channel list's records, in its order
    std::vector<SCanaleMath> m_buffer;
    std::vector<SCostanteMath> m_constants;
    int m_selectedConstant = -1;
    int m_selected = -1;
    int32_t m_function = 0; // shown codes
    int32_t m_position = 0;
    NameDialogRunner m_runNameDialog;

    CXTabCtrl* m_tabs = nullptr;
    QListWidget* m_channels = nullptr;
    QListWidget* m_bufferList = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_unit = nullptr;
    CXEdit* m_full = nullptr;
    CXEdit* m_zero = nullptr;
    QComboBox* m_rate = nullptr;
    QComboBox* m_filter = nullptr;
    QCheckBox* m_speed = nullptr;
    QCheckBox* m_speedReference = nullptr;
    QCheckBox* m_autoInsert = nullptr;
    QCheckBox* m_overwrite = nullptr;
    QLineEdit* m_functionName = nullptr;
    QLineEdit* m_positionName = nullptr;
    QPlainTextEdit* m_formula = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QPushButton* m_paste = nullptr;
    QPushButton* m_empty = nullptr;
    QListWidget* m_constantList = nullptr;
    QListWidget* m_symbolList = nullptr;
    QListWidget* m_functionList = nullptr;
    QListWidget* m_identifierList = nullptr;
    QLineEdit* m_constantName = nullptr;
    CXEdit* m_constantValue = nullptr;
};
