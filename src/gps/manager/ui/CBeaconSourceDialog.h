#pragma once
// What the two beacon-source dialogs share (dialog 495): the grid of five columns with kept
// width shares, OK, Exit and "&Select criteria", the preview message and its group box, the
// row choice in the highlight colour, the header-click sort remembered by the GPS manager and
// the layout in dialog units. The subclasses give the rows, their order and their texts.

#include "controls/CMyChildCtrlDialog.h"
#include "controls/CVEKGridCtrl.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

class CBeaconSourceDialog : public CMyChildCtrlDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 495;
    // Control ids (object names of the controls).
    static constexpr int kGrid = 1038;
    static constexpr int kOk = 1;
    static constexpr int kExit = 2;
    static constexpr int kSelectCriteria = 1032;
    static constexpr int kPreviewMessage = 2288;
    static constexpr int kPreviewGroup = 2289;
    static constexpr int kProgramIcon = 128;
    static constexpr int kColumns = 5;

    // The dialog's size in dialog units ("MS Shell Dlg" 8) before a preview opens.
    static constexpr int kWidthUnits = 480;
    static constexpr int kHeightUnits = 258;

    // A column: its header text (column 0's is fixed), language table and key, width weight.
    struct SColumn {
        const char* defaultText;
        const char* table;
        const char* key;
        int weight;
    };
    using Columns = std::array<SColumn, kColumns>;

    CBeaconSourceDialog(QWidget* parent, const Columns& columns);
    ~CBeaconSourceDialog() override;

    // Closes with IDOK only while a row is chosen.
    void OnOK() override;

    // The header click on column col: the same column flips the direction, another sorts
    // ascending; the chosen row stays chosen. The order is the GPS manager's to keep.
    void SortByColumn(int col);
    // Chooses the grid row (1 and on); other rows are ignored.
    void SelectRow(int row);

    [[nodiscard]] CVEKGridCtrl* GetGrid() const { return m_grid.data(); }
    [[nodiscard]] int GetSelectedRow() const { return m_selectedRow; }
    // The key (item data of column 0) of the chosen row, -1 for none.
    [[nodiscard]] std::int32_t GetSelectedKey() const;

    // The language text of the dialogs (language type 8).
    [[nodiscard]] static std::string Text(const char* defaultText, const char* table,
                                          const char* key);
    // Sorts keys stably by their texts (texts[i] is keys[i]'s; other sizes change nothing),
    // ignoring letter case as the shared Windows-1252 fold does; each text is folded once.
    static void SortByFoldedText(std::vector<std::int32_t>& keys,
                                 const std::vector<std::string_view>& texts);

protected:
    void BuildControls() override;
    void resizeEvent(QResizeEvent* event) override;

    // The first half of every refresh: the preview controls hidden, the dialog's texts and
    // caption, OK disabled.
    void SetUpTexts(const char* captionDefault, const char* captionKey);
    // The grid's columns from the table, single selection, only the header row.
    void SetUpGrid();
    // Sorts in the remembered order, fills, lays out and centres over the parent.
    void FillInRememberedOrder();
    // Every row but the header replaced by keys in order: number, key as item data, texts.
    void FillRows(const std::vector<std::int32_t>& keys);

    // The GPS manager's memory of this dialog's sort.
    [[nodiscard]] virtual int& SortColumn() = 0;
    [[nodiscard]] virtual bool& SortDescending() = 0;
    // The display order: the source order sorted by the column (0 keeps it), then reversed
    // when descending.
    virtual void SortKeys(int col, bool descending) = 0;
    // The grid filled again from the display order.
    virtual void Fill() = 0;
    // The texts of a row's columns 1 to 4 (empty for a key not held).
    using RowTexts = std::array<std::string, kColumns - 1>;
    virtual void GetRowTexts(std::int32_t key, int languageId, RowTexts& texts) const = 0;
    // After a row became the chosen one.
    virtual void OnRowChosen() {}
    // Whether the preview area below the grid is open (never, by default); PlacePreview is
    // given the pixels inside its group box at each layout while it is.
    [[nodiscard]] virtual bool IsPreviewAreaOpen() const { return false; }
    virtual void PlacePreview(const QRect& /*inside*/) {}

    void LayOut();

    QPointer<CVEKGridCtrl> m_grid;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_exit;
    QPointer<QPushButton> m_selectCriteria;
    QPointer<QLabel> m_previewMessage;
    QPointer<QGroupBox> m_previewGroup;

private:
    void HandleGridNotification(int code, int row, int col);
    void KeepColumnShares();

    Columns m_columns;
    std::vector<double> m_shares;
    bool m_widthsShared = false; // the columns have their kept shares of the width
    int m_selectedRow = -1;
    std::int32_t m_chosenKey = -1; // kept at OK: a modal run destroys the grid as it ends
};
