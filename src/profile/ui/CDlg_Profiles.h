#pragma once
// The profile dialog: name a new layout, pick one to load or remove, or rename one. It changes
// nothing in the profile; after OK the caller reads the name, the chosen layout and the
// overwrite flag. The layouts are the profile's and are not owned.

#include <QDialog>

#include <string>
#include <vector>

class ILayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CDlg_Profiles : public QDialog {
    Q_OBJECT

public:
    enum class Mode { New = 0, Load = 1, Remove = 2, Rename = 3 };
    static constexpr int kMaxNameLength = 30;

    CDlg_Profiles(Mode mode, std::vector<ILayout*> layouts, const std::string& name,
                  ILayout* excluded, ILayout* preselected, QWidget* parent);

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] ILayout* GetChosenLayout() const { return m_chosen; }
    [[nodiscard]] int GetOverwrite() const { return m_overwrite; }

    // Digits, ASCII letters and the blank, in their order.
    [[nodiscard]] static std::string FilterName(const std::string& name);
    // Case-sensitive, the excluded layout included.
    [[nodiscard]] bool NameExists(const std::string& name) const;

    void OnChangeName();
    void OnSelchangeList();
    void OnOverwrite();

private:
    void BuildControls();
    void FillTexts();
    void FillList();
    void ApplyMode();
    [[nodiscard]] ILayout* LayoutOfRow(int row) const;
    void ShowName();

    std::string m_name;
    ILayout* m_chosen = nullptr;
    Mode m_mode;
    ILayout* m_preselected;
    ILayout* m_excluded;
    std::vector<ILayout*> m_layouts;
    int m_overwrite = 0;
    std::string m_initialName;
    int m_remembered = -1;

    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QCheckBox* m_overwriteBox = nullptr;
    QLabel* m_listLabel = nullptr;
    QListWidget* m_list = nullptr;
};
