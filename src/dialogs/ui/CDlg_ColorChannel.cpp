/*
 * Edits the colour scale of the 3D channel: smooth or banded, with its band count, range, labels
 * and colours. Load copies the channel's model into the member fields, the controls and the rows
 * of the band list; edits change that copy alone, until Apply writes it back and notifies the
 * document. m_showing mutes the control handlers while code fills the controls, and m_modified
 * locks the channel list while edits are pending. ReadRange has to run before bands are computed,
 * because it makes minimum, maximum and width agree for the current band count.
 */
#include "dialogs/ui/CDlg_ColorChannel.h"

#include "app/core/ISettingsDocument.h"
#include "controls/CXEdit.h"
#include "dialogs/ui/DialogControls.h"
#include "panels/CXListCtrlLegenda3D.h"
#include "platform/NumberText.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "profile/ICanale3D.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDati.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The dialog's resource size in dialog units.
constexpr int kColourWidthUnits = 400;
constexpr int kColourHeightUnits = 240;
// The range fields take decimal numbers of at most 10 characters.
constexpr int kRangeLength = 10;
// Measures keyed to these sensor functions never colour a track.
constexpr int kUncolouredFunctions[] = {95, 97};

using dialogs::Radio;

using dialogs::Label;

// Finds the button by object name, which is its id in decimal. The search covers nested children,
// so buttons inside the group boxes are found too; a missing one reads as unchecked.
bool IsChecked(const QWidget* dialog, int id) {
    const auto* button = dialog->findChild<QAbstractButton*>(QString::number(id));
    return button != nullptr && button->isChecked();
}

void SetChecked(const QWidget* dialog, int id, bool checked) {
    if (auto* button = dialog->findChild<QAbstractButton*>(QString::number(id))) {
        button->setChecked(checked);
    }
}

} // namespace

// Keeps the measures as plain pointers in their given order, without nulls and those IsColourable
// refuses. The dialog does not own them, so they must outlive it.
CDlg_ColorChannel::CDlg_ColorChannel(ISettingsDocument& document, IFinestra* window,
                                     ISalvaDati* settings, const std::vector<IMisura*>& measures,
                                     QWidget* parent)
    : CDialog(kDialogId, parent), m_document(document), m_window(window), m_settings(settings) {
    for (IMisura* m : measures) {
        if (m != nullptr && IsColourable(*m)) {
            m_measures.push_back(m);
        }
    }
    // This may be a channel that the filter above left out; ChooseListedChannel settles that when
    // Load runs.
    m_colourChannel = m_settings != nullptr ? m_settings->Get3DChannel() : nullptr;
    SetLanguageTable(kTable);
    SetResourceSize(kColourWidthUnits, kColourHeightUnits);
    setWindowTitle(QStringLiteral("Color Channels"));
    BuildControls();
    // Has to follow BuildControls, since it looks the controls up by id.
    ConnectControls();
    SetMessageHandler(this, RegisterWindowMessage(gdi::kMsgLegend3DColourChanged),
                      [this](const CWindowMessageEvent&) -> LRESULT {
                          OnColourChanged();
                          return 0;
                      });
}

CDlg_ColorChannel::~CDlg_ColorChannel() {
    // The handler captured this, so it must not stay registered once the dialog is gone.
    RemoveMessageHandler(this, RegisterWindowMessage(gdi::kMsgLegend3DColourChanged));
}

// Refuses a measure that has a key with one of the listed functions, or whose name is "Speed" in
// any letter case.
bool CDlg_ColorChannel::IsColourable(const IMisura& measure) {
    for (const int function : kUncolouredFunctions) {
        if (measure.HasKeyWithFunction(function)) {
            return false;
        }
    }
    return QString::fromStdString(measure.GetName())
               .compare(QStringLiteral("Speed"), Qt::CaseInsensitive) != 0;
}

// Words one band's label. With one decimal and a band from 2 to 4, the first band reads "< 4.0" if
// showLower is set, the last reads "> 2.0" if showGreater is set, and any other reads "2.0 -/-
// 4.0". Band 0 is tested first, so a single band with both flags set gets the "<" form.
std::string CDlg_ColorChannel::BandLabel(int band, int count, int decimals, float low, float high,
                                         bool showLower, bool showGreater) {
    if (band == 0 && showLower) {
        return platform::FormatC("< %.*f", decimals, static_cast<double>(high));
    }
    if (band == count - 1 && showGreater) {
        return platform::FormatC("> %.*f", decimals, static_cast<double>(low));
    }
    return platform::FormatC("%.*f -/- %.*f", decimals, static_cast<double>(low), decimals,
                             static_cast<double>(high));
}

// --- Controls --------------------------------------------------------------------------------

void CDlg_ColorChannel::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout();
    auto* channels = new QVBoxLayout();
    channels->addWidget(new QLabel(QStringLiteral("Color Channels List"), this));
    m_channelList = WithId(new QListWidget(this), kChannelList);
    channels->addWidget(m_channelList, 1);
    columns->addLayout(channels, 2);

    auto* settings = new QVBoxLayout();
    settings->addWidget(BuildModeGroup());
    settings->addWidget(BuildRangeGroup());
    columns->addLayout(settings, 3);

    // The band list stays a direct child of the dialog: it posts its colour changes to its parent.
    auto* bands = new QVBoxLayout();
    bands->addWidget(new QLabel(QStringLiteral("Band Colors"), this));
    m_bandList = WithId(new CXListCtrlLegenda3D(this), kBandList);
    m_bandList->ModifyStyle(0, LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL);
    bands->addWidget(m_bandList, 1);
    auto* defaults = CDialog::MakeButton(this, "Use default colors", kDefaultColours);
    bands->addWidget(defaults);
    columns->addLayout(bands, 2);
    layout->addLayout(columns, 1);

    layout->addWidget(BuildButtonColumn());
}

QWidget* CDlg_ColorChannel::BuildModeGroup() {
    auto* group = new QGroupBox(this);
    auto* layout = new QVBoxLayout(group);
    // The exclusive group keeps exactly one of the two modes checked once one has been set, which
    // lets ReadFields test Smooth alone and take anything else as Bands.
    auto* modes = new QButtonGroup(group);
    auto* modeRow = new QHBoxLayout();
    for (QRadioButton* b : {Radio(group, "Smooth", kSmooth), Radio(group, "Bands", kBands)}) {
        modes->addButton(b);
        modeRow->addWidget(b);
    }
    layout->addLayout(modeRow);
    auto* countRow = new QHBoxLayout();
    countRow->addWidget(Label(group, "Bands Number:", kBandCountLabel));
    m_bandCountList = WithId(new QComboBox(group), kBandCountList);
    countRow->addWidget(m_bandCountList);
    layout->addLayout(countRow);
    auto* decimalsRow = new QHBoxLayout();
    decimalsRow->addWidget(new QLabel(QStringLiteral("Decimal figures"), group));
    decimalsRow->addWidget(Label(group, "number of figures:", kDecimalsLabel));
    m_decimalsList = WithId(new QComboBox(group), kDecimalsList);
    decimalsRow->addWidget(m_decimalsList);
    layout->addLayout(decimalsRow);
    return group;
}

QWidget* CDlg_ColorChannel::BuildRangeGroup() {
    auto* group = new QGroupBox(this);
    auto* layout = new QVBoxLayout(group);
    auto* entries = new QButtonGroup(group);
    for (QRadioButton* b : {Radio(group, "Specify Bands Min and Band Width", kSpecifyWidth),
                            Radio(group, "Specify Bands Min and Max", kSpecifyMax)}) {
        entries->addButton(b);
        layout->addWidget(b);
    }
    // Builds one labelled row and returns its edit. Label and edit each carry an id, so that
    // EnableByMode can grey them together.
    const auto field = [&](const char* text, int labelId, int editId) {
        auto* row = new QHBoxLayout();
        row->addWidget(Label(group, text, labelId));
        auto* edit = WithId(new CXEdit(CXEdit::kDecimal, kRangeLength, false, group), editId);
        row->addWidget(edit);
        layout->addLayout(row);
        return edit;
    };
    m_maxEdit = field("Bands Max:", kMaxLabel, kMaxEdit);
    m_minEdit = field("Bands Min:", kMinLabel, kMinEdit);
    m_widthEdit = field("Band Width:", kWidthLabel, kWidthEdit);
    layout->addWidget(WithId(
        new QCheckBox(QStringLiteral("Show values when greater than max"), group), kShowGreater));
    layout->addWidget(WithId(
        new QCheckBox(QStringLiteral("Show values when lower than min"), group), kShowLower));
    m_recompute = CDialog::MakeButton(group, "Recompute", kRecompute);
    layout->addWidget(m_recompute);
    return group;
}

QWidget* CDlg_ColorChannel::BuildButtonColumn() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CDialog::MakeButton(row, "Reject Modifications", kReject));
    layout->addStretch();
    layout->addWidget(CDialog::MakeButton(row, "&Apply", kApply));
    layout->addWidget(CDialog::MakeButton(row, "Apply and &Exit", IDOK));
    layout->addWidget(CDialog::MakeButton(row, "E&xit", IDCANCEL));
    return row;
}

void CDlg_ColorChannel::ConnectControls() {
    // Wraps each handler in the m_showing test, so that a click arriving while code fills the
    // controls does nothing.
    const auto clicked = [this](int id, void (CDlg_ColorChannel::*handler)()) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        connect(button, &QAbstractButton::clicked, this, [this, handler] {
            if (!m_showing) {
                (this->*handler)();
            }
        });
    };
    clicked(kSmooth, &CDlg_ColorChannel::OnModeClicked);
    clicked(kBands, &CDlg_ColorChannel::OnModeClicked);
    clicked(kSpecifyWidth, &CDlg_ColorChannel::OnBandEntryClicked);
    clicked(kSpecifyMax, &CDlg_ColorChannel::OnBandEntryClicked);
    clicked(kShowGreater, &CDlg_ColorChannel::OnShowCheckClicked);
    clicked(kShowLower, &CDlg_ColorChannel::OnShowCheckClicked);
    clicked(kRecompute, &CDlg_ColorChannel::Recompute);
    clicked(kDefaultColours, &CDlg_ColorChannel::UseDefaultColours);
    // Rejecting is simply loading again: the model still holds the last applied values, so the
    // edited copy is overwritten.
    clicked(kReject, &CDlg_ColorChannel::Load);
    clicked(kApply, &CDlg_ColorChannel::Apply);
    clicked(IDOK, &CDlg_ColorChannel::OnOK);
    clicked(IDCANCEL, &CDlg_ColorChannel::OnCancel);
    for (QComboBox* list : {m_bandCountList, m_decimalsList}) {
        // This signal also fires when code changes the index, unlike clicked on the buttons, so
        // the m_showing test is essential here: without it, loading a model would run Rebuild and
        // replace its stored colours.
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_showing) {
                Rebuild();
            }
        });
    }
    for (CXEdit* edit : {m_minEdit, m_maxEdit, m_widthEdit}) {
        connect(edit, &CXEdit::EditChanged, this, [this] {
            if (!m_showing) {
                OnRangeEdited();
            }
        });
    }
    connect(m_channelList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_showing) {
            OnChannelSelected();
        }
    });
}

bool CDlg_ColorChannel::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    // The combos need their entries and the band list its columns before Load selects values and
    // inserts rows.
    FillLists();
    m_bandList->InitColumns();
    Load();
    return true;
}

void CDlg_ColorChannel::FillLists() {
    // Adding the first entry to an empty combo makes it current and emits currentIndexChanged.
    // Unmuted, that would run Rebuild before any model has been loaded.
    m_showing = true;
    for (std::size_t i = 0; i < m_measures.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(m_measures[i]->GetName()));
        // The item carries its index into m_measures, which OnChannelSelected reads back to find
        // the measure.
        item->setData(Qt::UserRole, static_cast<int>(i));
        m_channelList->addItem(item);
    }
    for (int count = 3; count <= 10; ++count) {
        m_bandCountList->addItem(QString::number(count), count);
    }
    for (int decimals = 0; decimals <= 4; ++decimals) {
        m_decimalsList->addItem(QString::number(decimals), decimals);
    }
    m_showing = false;
}

// --- Load ------------------------------------------------------------------------------------

void CDlg_ColorChannel::Load() {
    // Refreshes everything from the model and drops pending edits. Selecting a row below would
    // otherwise call OnChannelSelected, which calls Load again.
    m_showing = true;
    ChooseListedChannel();
    // Needs the channel settled by the line above. Without a channel there is no model: the band
    // list ends up empty and EnableByMode greys the band controls.
    m_model = m_colourChannel != nullptr ? m_colourChannel->GetCanale3D(m_window) : nullptr;
    ShowModelValues();
    m_showing = false;
    EnableByMode();
    SetModified(false);
    ListModelBands();
    FollowModeColumns();
    m_recompute->setEnabled(false);
}

// Selects the current channel's row. If that channel is not listed, the first listed measure takes
// its place; if nothing is listed, m_colourChannel stays as it was.
void CDlg_ColorChannel::ChooseListedChannel() {
    const auto listed = std::find(m_measures.begin(), m_measures.end(), m_colourChannel);
    if (listed != m_measures.end()) {
        m_channelList->setCurrentRow(static_cast<int>(listed - m_measures.begin()));
    } else if (!m_measures.empty()) {
        m_channelList->setCurrentRow(0);
        m_colourChannel = m_measures.front();
    }
}

void CDlg_ColorChannel::ShowModelValues() {
    // Without a model the members keep their previous values, and the controls show those.
    if (m_model != nullptr) {
        m_mode = m_model->IsContinuous() ? ColourMode::Smooth : ColourMode::Bands;
        m_bandCount = m_model->GetBandCount();
        m_decimals = m_model->GetDecimals();
        m_bandEntry = static_cast<BandEntry>(m_model->GetBandMode());
        m_bandsMin = m_model->GetBandMin();
        m_bandsMax = m_model->GetBandMax();
        m_bandWidth = m_model->GetBandWidth();
        m_showGreater = m_model->GetUseGreater();
        m_showLower = m_model->GetUseLower();
    }
    SelectByData(*m_bandCountList, m_bandCount);
    SelectByData(*m_decimalsList, m_decimals);
    // The order within each radio pair does not matter: an exclusive group ignores unchecking its
    // checked button, and checking the other one clears it.
    SetChecked(this, kSmooth, m_mode == ColourMode::Smooth);
    SetChecked(this, kBands, m_mode == ColourMode::Bands);
    SetChecked(this, kSpecifyWidth, m_bandEntry == BandEntry::MinAndWidth);
    SetChecked(this, kSpecifyMax, m_bandEntry == BandEntry::MinAndMax);
    SetChecked(this, kShowGreater, m_showGreater);
    SetChecked(this, kShowLower, m_showLower);
    ShowRangeTexts();
}

// Shows the bands as the model holds them, with its own limits, labels and colours. Rebuild, by
// contrast, computes them from the fields.
void CDlg_ColorChannel::ListModelBands() {
    m_bandList->DeleteAllRows();
    if (m_model == nullptr) {
        return;
    }
    const int count = m_model->GetBandCount();
    for (int band = 0; band < count; ++band) {
        auto row = std::make_unique<Legend3DRow>();
        row->bandIndex = band;
        row->bandMin = m_model->GetBandLow(band);
        row->bandMax = m_model->GetBandHigh(band);
        row->used = m_model->IsBandUsed(band);
        row->text = m_model->GetBandLabel(band);
        row->colour = m_model->GetBandColour(band);
        // Each row goes on top, so the highest band comes first.
        (void)m_bandList->InsertRow(0, std::move(row));
    }
}

// --- Edits -----------------------------------------------------------------------------------

void CDlg_ColorChannel::OnChannelSelected() {
    const QListWidgetItem* item = m_channelList->currentItem();
    // Pending edits belong to the channel already loaded, so a change of row must not replace
    // them.
    if (item == nullptr || m_modified) {
        return;
    }
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(m_measures.size())) {
        return;
    }
    // Only the dialog's choice changes here; the settings learn of it in Apply.
    m_colourChannel = m_measures[static_cast<std::size_t>(index)];
    Load();
    // The choice itself is what Apply then writes.
    EnableDlgItem(kApply, true);
    // Load has just switched both buttons off through SetModified(false). They are turned on
    // directly, not with SetModified(true), so the channel list stays open for another choice.
    EnableDlgItem(IDOK, true);
}

void CDlg_ColorChannel::OnModeClicked() {
    SetModified(true);
    // Takes in the new mode before EnableByMode, which works from m_mode rather than from the
    // buttons.
    ReadFields();
    EnableByMode();
    Rebuild();
}

// Switches which of the maximum and width fields can be typed in. The listed bands stay as they
// are.
void CDlg_ColorChannel::OnBandEntryClicked() {
    ReadFields();
    SetModified(true);
    if (m_mode == ColourMode::Bands) {
        EnableByMode();
    }
}

void CDlg_ColorChannel::OnShowCheckClicked() {
    ReadFields();
    ReadRange();
    // The two checks affect only the wording of the end bands, so new labels are enough and the
    // rows keep their limits and colours.
    RelabelRows();
    SetModified(true);
}

void CDlg_ColorChannel::OnRangeEdited() {
    ReadFields();
    // Typing does not move the bands at once. The enabled button also serves as the mark of an
    // outstanding range edit, which Apply tests.
    m_recompute->setEnabled(true);
    SetModified(true);
}

void CDlg_ColorChannel::OnColourChanged() {
    // The list has stored the colour in its row already.
    SetModified(true);
    m_bandList->viewport()->update();
}

// Replaces all rows with equal bands over the current range. Every row is new, so colours picked
// by hand are lost and each band is marked used; Recompute is the way to move the limits and keep
// both.
void CDlg_ColorChannel::Rebuild() {
    ReadFields();
    // The count must be taken before ReadRange, which divides the range by it or multiplies the
    // width by it.
    m_bandCount = SelectedData(*m_bandCountList, m_bandCount);
    m_decimals = SelectedData(*m_decimalsList, m_decimals);
    ReadRange();
    m_bandList->DeleteAllRows();
    for (int band = 0; band < m_bandCount; ++band) {
        auto row = std::make_unique<Legend3DRow>();
        row->bandIndex = band;
        // With minimum 0, width 20 and 5 bands, band 2 runs from 40 to 60.
        row->bandMin = m_bandsMin + static_cast<float>(band) * m_bandWidth;
        row->bandMax = m_bandsMin + static_cast<float>(band + 1) * m_bandWidth;
        row->used = true;
        row->text = BandLabel(band, m_bandCount, m_decimals, row->bandMin, row->bandMax,
                              m_showLower, m_showGreater);
        row->colour = HueOf(row->bandMin, row->bandMax);
        (void)m_bandList->InsertRow(0, std::move(row));
    }
    FollowModeColumns();
    SetModified(true);
}

// Moves the limits of the existing rows to the current range, leaving their colours and used flags
// alone.
void CDlg_ColorChannel::Recompute() {
    ReadRange();
    for (int r = 0; r < m_bandList->GetItemCount(); ++r) {
        Legend3DRow* row = m_bandList->GetRow(r);
        if (row == nullptr) {
            continue;
        }
        // Uses bandIndex, not r: rows are listed highest band first, so with 5 bands row 0 holds
        // band 4.
        row->bandMin = m_bandsMin + static_cast<float>(row->bandIndex) * m_bandWidth;
        row->bandMax = m_bandsMin + static_cast<float>(row->bandIndex + 1) * m_bandWidth;
    }
    RelabelRows();
}

// Gives each row the hue for its own limits again, overwriting colours picked by hand. The model
// is not written until Apply.
void CDlg_ColorChannel::UseDefaultColours() {
    for (int r = 0; r < m_bandList->GetItemCount(); ++r) {
        if (Legend3DRow* row = m_bandList->GetRow(r)) {
            row->colour = HueOf(row->bandMin, row->bandMax);
        }
    }
    FollowModeColumns();
    m_bandList->viewport()->update();
    SetModified(true);
}

// Rewords each label from the row's stored limits, so callers that move the limits must do so
// first. The text goes both into the row and into the list's cell.
void CDlg_ColorChannel::RelabelRows() {
    const int count = m_bandList->GetItemCount();
    for (int r = 0; r < count; ++r) {
        Legend3DRow* row = m_bandList->GetRow(r);
        if (row == nullptr) {
            continue;
        }
        row->text = BandLabel(row->bandIndex, count, m_decimals, row->bandMin, row->bandMax,
                              m_showLower, m_showGreater);
        (void)m_bandList->SetItemText(r, 0, QString::fromStdString(row->text));
    }
    m_bandList->viewport()->update();
}

// --- Apply -----------------------------------------------------------------------------------

void CDlg_ColorChannel::Apply() {
    ReadFields();
    // A typed range that was never recomputed is worked into the rows first, so that their limits
    // match the range written to the model.
    if (m_recompute->isEnabled()) {
        Recompute();
    }
    if (m_settings != nullptr && m_colourChannel != nullptr) {
        m_settings->Set3DChannel(m_colourChannel);
    }
    ReadRange();
    WriteModel();
    SetModified(false);
    m_recompute->setEnabled(false);
    if (m_model != nullptr) {
        // Colours and used flags go in after WriteModel, because its setters recompute the bands
        // they belong to.
        for (int r = 0; r < m_bandList->GetItemCount(); ++r) {
            if (const Legend3DRow* row = m_bandList->GetRow(r)) {
                (void)m_model->SetBandColour(row->bandIndex, row->colour);
                (void)m_model->SetBandUsed(row->bandIndex, row->used);
            }
        }
    }
    FollowModeColumns();
    // Sent last, so that whoever handles the hint finds the channel, range and colours already
    // written.
    m_document.SendViewHint(nullptr, ViewHint::SettingsApplied);
    EnableDlgItem(kApply, false);
    EnableDlgItem(IDOK, false);
}

void CDlg_ColorChannel::WriteModel() {
    if (m_model == nullptr) {
        return;
    }
    // The order matters: each setter recomputes the bands from what is already set.
    m_model->SetContinuous(m_mode == ColourMode::Smooth);
    // The members take what the setter returns, so the dialog continues with the model's value
    // rather than the combo's.
    m_bandCount = m_model->SetBandCount(SelectedData(*m_bandCountList, m_bandCount));
    m_decimals = m_model->SetDecimals(SelectedData(*m_decimalsList, m_decimals));
    m_model->SetBandMode(static_cast<int>(m_bandEntry));
    (void)m_model->SetBandMin(m_bandsMin);
    (void)m_model->SetBandMax(m_bandsMax);
    (void)m_model->SetBandWidth(m_bandWidth);
    m_model->SetUseGreater(m_showGreater);
    m_model->SetUseLower(m_showLower);
}

void CDlg_ColorChannel::OnOK() {
    Apply();
    EndDialog(IDOK);
}

// --- Fields ----------------------------------------------------------------------------------

void CDlg_ColorChannel::ReadFields() {
    // Copies the controls into the members but does not make the range agree; ReadRange does that.
    // Band count and decimals are not read here: Rebuild and WriteModel take them from the combos.
    m_mode = IsChecked(this, kSmooth) ? ColourMode::Smooth : ColourMode::Bands;
    m_bandEntry = IsChecked(this, kSpecifyWidth) ? BandEntry::MinAndWidth : BandEntry::MinAndMax;
    m_showGreater = IsChecked(this, kShowGreater);
    m_showLower = IsChecked(this, kShowLower);
    const auto read = [](const CXEdit* edit, float& value) {
        double number = 0.0;
        // Text that does not parse, such as a half-typed number, leaves the previous value in
        // place.
        if (platform::ParseDouble(edit->text().toStdString(), number)) {
            value = static_cast<float>(number);
        }
    };
    read(m_minEdit, m_bandsMin);
    read(m_maxEdit, m_bandsMax);
    read(m_widthEdit, m_bandWidth);
}

// Derives the third range value from the two the user specifies, then shows all three. For 5
// bands, minimum 0 and maximum 100 give width 20; minimum 10 and width 20 give maximum 110.
void CDlg_ColorChannel::ReadRange() {
    ReadFields();
    const auto count = static_cast<float>(m_bandCount);
    if (m_bandEntry == BandEntry::MinAndMax) {
        m_bandWidth = (m_bandsMax - m_bandsMin) / count;
    } else {
        m_bandsMax = m_bandsMin + count * m_bandWidth;
    }
    ShowRangeTexts();
}

void CDlg_ColorChannel::ShowRangeTexts() {
    // Restores the earlier state instead of clearing it: ShowModelValues calls this in the middle
    // of Load, where the handlers must stay muted afterwards.
    const bool showing = m_showing;
    m_showing = true;
    m_minEdit->SetTextFiltered(QString::fromStdString(Number(m_bandsMin)), false);
    m_maxEdit->SetTextFiltered(QString::fromStdString(Number(m_bandsMax)), false);
    m_widthEdit->SetTextFiltered(QString::fromStdString(Number(m_bandWidth)), false);
    m_showing = showing;
}

// Ties the buttons and the channel list to one state: with edits pending, Reject and both Apply
// buttons work and the channel list is locked until they are applied or rejected.
void CDlg_ColorChannel::SetModified(bool modified) {
    m_modified = modified;
    m_channelList->setEnabled(!modified);
    for (const int id : {kReject, kApply, static_cast<int>(IDOK)}) {
        EnableDlgItem(id, modified);
    }
}

// Band controls need both Bands mode and a model. Of the last two fields only the one the user
// specifies is open: with minimum and maximum chosen, the width is greyed because ReadRange
// derives it. Relies on m_mode, m_bandEntry and m_model being current.
void CDlg_ColorChannel::EnableByMode() {
    const bool bands = m_mode == ColourMode::Bands && m_model != nullptr;
    for (const int id : {kBandCountLabel, kBandCountList, kShowGreater, kShowLower, kDefaultColours,
                         kBandList, kSpecifyWidth, kSpecifyMax, kMinLabel, kMinEdit}) {
        EnableDlgItem(id, bands);
    }
    const bool maxField = bands && m_bandEntry == BandEntry::MinAndMax;
    const bool widthField = bands && m_bandEntry == BandEntry::MinAndWidth;
    EnableDlgItem(kMaxLabel, maxField);
    EnableDlgItem(kMaxEdit, maxField);
    EnableDlgItem(kWidthLabel, widthField);
    EnableDlgItem(kWidthEdit, widthField);
}

void CDlg_ColorChannel::FollowModeColumns() {
    m_bandList->HideColumns(m_mode == ColourMode::Smooth);
}

// The fallback applies when nothing is selected, so the caller keeps the value it had.
int CDlg_ColorChannel::SelectedData(const QComboBox& list, int fallback) const {
    return list.currentIndex() >= 0 ? list.currentData().toInt() : fallback;
}

void CDlg_ColorChannel::SelectByData(QComboBox& list, int data) {
    const int index = list.findData(data);
    // A value with no entry selects the first one: a band count outside 3 to 10 shows as 3.
    list.setCurrentIndex(index >= 0 ? index : 0);
}

std::string CDlg_ColorChannel::Number(float value) const {
    return platform::FormatC("%.*f", m_decimals, static_cast<double>(value));
}

// Asks the model for the hue at the band's midpoint: a band from 40 to 60 in a range of 0 to 100
// is coloured for 50. m_bandsMin and m_bandsMax must already be up to date. Without a model the
// result is 0, which is black.
COLORREF CDlg_ColorChannel::HueOf(float low, float high) const {
    if (m_model == nullptr) {
        return 0;
    }
    // The shown range, not the model's: the bands are coloured as the user has just set them.
    const SColourBytes c = m_model->HueColour((low + high) / 2.0F, m_bandsMin, m_bandsMax);
    return RGB(c.m_red, c.m_green, c.m_blue);
}
