/*
 * Builds the controls of a plot settings dialog and moves their values to and from the view's
 * settings object. The constructor makes the controls once; the base class then calls LoadValues,
 * StoreValues and ResetControls and looks after the buttons. Line widths pass through the
 * settings:: helpers because the list holds positions, while cursor tags are stored as the list
 * position itself.
 */
#include "settings/ui/CDlg_SetTD.h"

#include "platform/lang/LanguageLibrary.h"
#include "profile/CSalvaDatiMisTimeDist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kScaleAtStart = 1; // "for First"

QStringList ScaleModeTexts() {
    QStringList texts;
    // The order is the stored value: StoreValues writes the list position, so moving an entry
    // would change what a saved number means.
    for (const auto& [text, key] :
         {std::pair{"NOT used", "ID_MSGAPP_999991"}, std::pair{"for First", "ID_MSGAPP_999992"},
          std::pair{"for Last", "ID_MSGAPP_999993"}}) {
        texts.append(QString::fromStdString(lang::Text(text, "APP_MESSAGES", key)));
    }
    return texts;
}

} // namespace

CDlg_SetTD::CDlg_SetTD(ISettingsDocument& document, CSalvaDatiMisTimeDist& settings)
    : CPlotSettingsDialog(document, kDialogId, kLanguageTable, "Set Measure Plot", kWidthUnits,
                          kHeightUnits),
      m_settings(settings) {
    // Done here, not in LoadValues, because LoadValues uses the control pointers without checking
    // them.
    BuildControls();
}

void CDlg_SetTD::BuildControls() {
    m_lineWidth = MakeList(kLineWidthList, settings::PlotLineWidthItems());
    m_cursorTags = MakeList(kCursorTagsList, CursorTagTexts());
    m_scale = MakeList(kScaleList, ScaleModeTexts());
    auto* scaleLabel =
        WithId(new QLabel(QStringLiteral("Show scale automatically"), this), kScaleLabel);
    m_channelsTags =
        WithId(new QCheckBox(QStringLiteral("Show channels tags"), this), kChannelsTagsCheck);
    m_timeCompare =
        WithId(new QCheckBox(QStringLiteral("Show time compare"), this), kTimeCompareCheck);
    m_rateWithDelta =
        WithId(new QCheckBox(QStringLiteral("Show rate with delta"), this), kRateWithDeltaCheck);
    for (QCheckBox* check : {m_channelsTags, m_timeCompare, m_rateWithDelta}) {
        // clicked comes only from the user; setChecked in LoadValues, StoreValues and
        // ResetControls does not emit it, so those calls never count as a change.
        connect(check, &QCheckBox::clicked, this, [this] { OnValueChanged(); });
    }

    auto* group = new QGroupBox(QStringLiteral("Data"), this);
    auto* lists = new QFormLayout();
    lists->addRow(new QLabel(QStringLiteral("Line width"), group), m_lineWidth);
    lists->addRow(new QLabel(QStringLiteral("Cursor tags"), group), m_cursorTags);
    lists->addRow(scaleLabel, m_scale);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addLayout(lists);
    inGroup->addWidget(m_channelsTags);
    inGroup->addWidget(m_timeCompare);
    inGroup->addWidget(m_rateWithDelta);
    auto* body = new QVBoxLayout();
    body->addWidget(group);
    SetBody(body);
    // The scale mode is not offered; it is stored as shown all the same.
    scaleLabel->hide();
    m_scale->hide();
}

void CDlg_SetTD::ShowStoredListValues() {
    ShowIndex(*m_lineWidth, settings::PlotLineWidthIndex(m_settings.GetSpessoreLinea()));
    // CursorTagIndex turns a stored number outside the list into 0, "None".
    ShowIndex(*m_cursorTags, CursorTagIndex(m_settings.GetTIPOCURSORE()));
}

void CDlg_SetTD::LoadValues() {
    ShowStoredListValues();
    m_channelsTags->setChecked(m_settings.GetShowChannelsTags());
    m_timeCompare->setChecked(m_settings.GetShowTimeCompare());
    m_rateWithDelta->setChecked(m_settings.GetShowRateWithDelta());
    // The stored mode is not read back: the hidden list starts at 1 on each load, so an Apply
    // writes 1 unless a reset has moved it.
    ShowIndex(*m_scale, kScaleAtStart);
}

void CDlg_SetTD::StoreValues() {
    m_settings.SetShowScaleAutomatically(m_scale->currentIndex());
    // The width itself is stored, not its position: index 3 is written as 5.
    m_settings.SetSpessoreLinea(settings::PlotLineWidthOfIndex(m_lineWidth->currentIndex()));
    m_settings.SetTIPOCURSORE(m_cursorTags->currentIndex());
    m_settings.SetShowChannelsTags(m_channelsTags->isChecked());
    m_settings.SetShowTimeCompare(m_timeCompare->isChecked());
    m_settings.SetShowRateWithDelta(m_rateWithDelta->isChecked());
    // A setter may have replaced a value: show what was kept.
    ShowStoredListValues();
}

void CDlg_SetTD::ResetControls() {
    // 2 is a width, not a position; it lands on index 1 of the list.
    ShowIndex(*m_lineWidth, settings::PlotLineWidthIndex(2));
    // Here 2 is a position, "Large".
    ShowIndex(*m_cursorTags, 2);
    m_channelsTags->setChecked(true);
    m_timeCompare->setChecked(true);
    m_rateWithDelta->setChecked(false);
    // Only the control changes here; the settings object receives the mode at the next Apply.
    ShowIndex(*m_scale, m_settings.GetTipoBase() == 1 ? 1 : 0);
}
