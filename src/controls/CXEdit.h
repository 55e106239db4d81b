#pragma once
// A line edit that cleans what is typed or pasted: the text is cut to a maximum length, the
// characters its kind does not allow are removed and the caret stays where the user was typing.

#include <QLineEdit>
#include <QString>

#include <vector>

class CXEdit : public QLineEdit {
    Q_OBJECT
public:
    // The filter kinds.
    enum Kind { kDecimal = 0, kSignedInteger = 1, kUnsignedInteger = 2, kCoordinate = 3 };

    // kind 0 to 3 (others filter nothing); maximumLength in characters, negative for no limit;
    // strict rebuilds integer texts (kinds 1 and 2) instead of removing characters.
    CXEdit(int kind, int maximumLength, bool strict, QWidget* parent = nullptr);

    // Sets the text with the filter on or off for this one change, then turns the filter on.
    void SetTextFiltered(const QString& text, bool filter);
    [[nodiscard]] bool IsFilterActive() const { return m_filterActive; }
    [[nodiscard]] bool IsStrict() const { return m_strict; }
    [[nodiscard]] int GetKind() const { return m_kind; }
    [[nodiscard]] int GetMaximumLength() const { return m_maximumLength; }
    // The text the edit held when it last lost the focus.
    [[nodiscard]] QString GetLastFocusText() const { return m_lastFocusText; }

    // One filter pass as the edit applies it: cuts text to maximumLength, filters it by kind
    // and moves caret (a position in text) back by the characters removed before it, keeping it
    // inside the result. Answers the number of characters removed by the kind's filter.
    static int FilterText(int kind, int maximumLength, bool strict, QString& text, int& caret);

    // The kinds' filters. Each removes what the kind does not allow and answers the count;
    // removed[i] is set for each position i of the text given that was dropped.
    static int FilterDecimal(QString& text, std::vector<bool>* removed = nullptr);
    static int FilterSignedInteger(QString& text, std::vector<bool>* removed = nullptr);
    static int FilterUnsignedInteger(QString& text, std::vector<bool>* removed = nullptr);
    static int FilterCoordinate(QString& text, std::vector<bool>* removed = nullptr);

signals:
    // After each change, once the text was cleaned; the parent also gets WM_COMMAND with
    // EN_CHANGE and the edit's id.
    void EditChanged();

protected:
    void setFilterActive(bool on) { m_filterActive = on; }
    // Runs on every change of the text.
    virtual void OnChangeFilter();
    void focusOutEvent(QFocusEvent* event) override;

private:
    void HandleTextChanged();

    bool m_filterActive = true;
    int m_maximumLength;
    int m_kind;
    bool m_strict;
    QString m_workingText;
    QString m_lastFocusText;
};
