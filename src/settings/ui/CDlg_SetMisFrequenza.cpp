/*
 * Shows a line width and a cursor tag choice in two lists and writes them back to the settings
 * object. The settings hold a width while the list holds an index, so PlotLineWidthIndex converts
 * on the way in and PlotLineWidthOfIndex on the way out. The cursor type is stored as the list
 * index itself.
 */
#include "settings/ui/CDlg_SetMisFrequenza.h"

#include "profile/CSalvaDatiMisFrequenza.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

CDlg_SetMisFrequenza::CDlg_SetMisFrequenza(ISettingsDocument& document,
                                           CSalvaDatiMisFrequenza& settings)
    : CPlotSettingsDialog(document, kDialogId, kLanguageTable, "Set Measure Plot", kWidthUnits,
                          kHeightUnits),
      m_settings(settings) {
    BuildControls();
}

void CDlg_SetMisFrequenza::BuildControls() {
    m_lineWidth = MakeList(kLineWidthList, settings::PlotLineWidthItems());
    m_cursorTags = MakeList(kCursorTagsList, CursorTagTexts());
    auto* group = new QGroupBox(QStringLiteral("Data"), this);
    auto* lists = new QFormLayout(group);
    lists->addRow(new QLabel(QStringLiteral("Line width"), group), m_lineWidth);
    lists->addRow(new QLabel(QStringLiteral("Cursor tags"), group), m_cursorTags);
    auto* body = new QVBoxLayout();
    body->addWidget(group);
    SetBody(body);
}

void CDlg_SetMisFrequenza::LoadValues() {
    ShowIndex(*m_lineWidth, settings::PlotLineWidthIndex(m_settings.GetLineWidth()));
    ShowIndex(*m_cursorTags, CursorTagIndex(m_settings.GetCursorType()));
}

void CDlg_SetMisFrequenza::StoreValues() {
    m_settings.SetCursorType(m_cursorTags->currentIndex());
    m_settings.SetLineWidth(settings::PlotLineWidthOfIndex(m_lineWidth->currentIndex()));
    // A setter may have replaced a value: show what was kept.
    LoadValues();
}

// Changes the lists alone: width 1 and the first cursor tag entry are shown, and the settings keep
// their values until StoreValues runs.
void CDlg_SetMisFrequenza::ResetControls() {
    ShowIndex(*m_lineWidth, settings::PlotLineWidthIndex(1));
    ShowIndex(*m_cursorTags, 0);
}
