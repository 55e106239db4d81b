#include "settings/ui/CDlgSetTrackReport.h"

#include "base/CVEKGestioneUtility.h"
#include "controls/CStaticPicture.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "platform/TextFill.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UserMessageBox.h"
#include "platform/ui/WindowStyles.h"
#include "profile/ICanale3D.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "app/core/ITrackReportDocument.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

constexpr const char* kMapSuffix = ".mp";

// One illustration: its id, its file in the program folder and its size in pixels.
struct SPicture {
    int id;
    const char* file;
    int width;
    int height;
};
constexpr std::array<SPicture, 4> kPictures = {{
    {CDlgSetTrackReport::kTrackPicture, "QZIMG/TrackReport.gif", 171, 148},
    {CDlgSetTrackReport::kFirstIconPicture, "QZIMG/icona_1.gif", 13, 13},
    {CDlgSetTrackReport::kSecondIconPicture, "QZIMG/icona_2.gif", 13, 13},
    {CDlgSetTrackReport::kLegendPicture, "QZIMG/Legenda.gif", 210, 81},
}};

QString Qs(const std::string& text) {
    return QString::fromStdString(text);
}

bool IsLeftOut(const IMisura& measure) {
    return std::any_of(CDlgSetTrackReport::kLeftOutFunctions.begin(),
                       CDlgSetTrackReport::kLeftOutFunctions.end(),
                       [&measure](int function) { return measure.HasKeyWithFunction(function); });
}

} // namespace

CDlgSetTrackReport::CDlgSetTrackReport(std::vector<IMisura*> measures, IProfile& profile,
                                       IFinestra& window, ITrackReportDocument& document,
                                       CVEKGestioneMappa& map, QWidget* parent)
    : CDialog(kDialogId, parent), m_measures(std::move(measures)), m_profile(profile),
      m_window(window), m_document(document), m_map(map),
      m_settings(window.GetSettingsTrackReport()), m_mapName(map.GetMapName()) {
    SetLanguageTable(kTable);
    setWindowTitle(Qs(lang::Text("Settings", kTable, "CAPTION")));
    ReadSettings();
    BuildControls();
    ConnectEdits();
}

CDlgSetTrackReport::~CDlgSetTrackReport() = default;

std::string CDlgSetTrackReport::MapFileName(const std::string& mapName) {
    return mapName.find(kMapSuffix) == std::string::npos ? mapName + kMapSuffix : mapName;
}

void CDlgSetTrackReport::ReadSettings() {
    if (m_settings == nullptr) {
        return;
    }
    m_measuresBarOption = m_settings->GetCmdCheckBoxSelection();
    m_referenceMeasure = m_settings->GetMisuraRif();
    m_colourMeasure = m_settings->Get3DChannel();
    m_colouring =
        m_settings->IsColourChannelUsed() ? Colouring::ReferredToMeasure : Colouring::Segments;
    // The legend is not stored: the report's current switch is shown, so that applying other
    // changes does not turn a hidden legend back on.
    m_showLegend = m_settings->GetShowLegend();
    if (const ICanale3D* bands = ColourBands()) {
        m_bandMode = bands->IsContinuous() ? BandMode::Smooth : BandMode::Bands;
        m_bandCount = std::clamp(bands->GetBandCount(), kFirstBandCount, kLastBandCount);
    }
}

void CDlgSetTrackReport::BuildControls() {
    auto* apply = WithId(new QPushButton(QStringLiteral("&Apply"), this), kApplyButton);
    auto* applyAndExit = WithId(new QPushButton(QStringLiteral("Apply and E&xit"), this), IDOK);
    auto* exit = WithId(new QPushButton(QStringLiteral("&Exit"), this), IDCANCEL);
    applyAndExit->setDefault(true);
    apply->setAutoDefault(false);
    exit->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(applyAndExit, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(exit, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* columns = new QHBoxLayout();
    columns->addWidget(BuildMeasuresColumn());
    columns->addWidget(BuildColouringColumn());
    columns->addWidget(BuildPicturesAndMap());
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(applyAndExit);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
}

QWidget* CDlgSetTrackReport::BuildMeasuresColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    m_measureList = WithId(new QListWidget(column), kMeasuresList);
    layout->addWidget(m_measureList, 1);
    const std::array<const char*, kFlagCount> captions = {
        "Show Min", "Show Max", "Show State Change", "Show Associated Measure"};
    const std::array<int, kFlagCount> ids = {kShowMinCheck, kShowMaxCheck, kShowStateChangeCheck,
                                             kShowAssociatedCheck};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        m_flagChecks[i] = WithId(new QCheckBox(QString::fromLatin1(captions[i]), column), ids[i]);
        layout->addWidget(m_flagChecks[i]);
    }
    layout->addWidget(
        WithId(new QLabel(QStringLiteral("Associated Measure for all notes"), column), 2216));
    m_referenceCombo = WithId(new QComboBox(column), kReferenceCombo);
    layout->addWidget(m_referenceCombo);
    return column;
}

QWidget* CDlgSetTrackReport::BuildColouringColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = WithId(new QGroupBox(QStringLiteral("Track Representation"), column), 2226);
    auto* grid = new QGridLayout(group);
    m_referredRadio =
        WithId(new QRadioButton(QStringLiteral("Values referred to a measure"), group),
               kReferredToMeasureRadio);
    m_segmentsRadio =
        WithId(new QRadioButton(QStringLiteral("Divided into segments"), group), kSegmentsRadio);
    m_smoothRadio = WithId(new QRadioButton(QStringLiteral("Smooth"), group), kSmoothRadio);
    m_bandsRadio = WithId(new QRadioButton(QStringLiteral("Bands"), group), kBandsRadio);
    auto* colouring = new QButtonGroup(group);
    colouring->addButton(m_referredRadio);
    colouring->addButton(m_segmentsRadio);
    auto* bands = new QButtonGroup(group);
    bands->addButton(m_smoothRadio);
    bands->addButton(m_bandsRadio);
    m_colourCombo = WithId(new QComboBox(group), kColourCombo);
    m_bandCombo = WithId(new QComboBox(group), kBandCountCombo);
    for (int count = kFirstBandCount; count <= kLastBandCount; ++count) {
        m_bandCombo->addItem(QString::number(count));
    }
    m_bandCountLabel = WithId(new QLabel(QStringLiteral("Bands Number"), group), kBandCountLabel);
    grid->addWidget(m_referredRadio, 0, 0, 1, 2);
    grid->addWidget(WithId(new QLabel(QStringLiteral("Color Channel"), group), 2217), 1, 0);
    grid->addWidget(m_colourCombo, 1, 1);
    grid->addWidget(m_smoothRadio, 2, 0);
    grid->addWidget(m_bandsRadio, 3, 0);
    grid->addWidget(m_bandCountLabel, 4, 0);
    grid->addWidget(m_bandCombo, 4, 1);
    grid->addWidget(m_segmentsRadio, 5, 0, 1, 2);
    layout->addWidget(group);
    m_legendCheck =
        WithId(new QCheckBox(QStringLiteral("Show Measures Info"), column), kLegendCheck);
    m_measuresBarCheck =
        WithId(new QCheckBox(QStringLiteral("Add Button Controls in Measures bar"), column),
               kMeasuresBarCheck);
    layout->addWidget(m_legendCheck);
    layout->addWidget(m_measuresBarCheck);
    layout->addStretch();
    return column;
}

QWidget* CDlgSetTrackReport::BuildPicturesAndMap() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < kPictures.size(); ++i) {
        m_pictures[i] = WithId(new CStaticPicture({}, column), kPictures[i].id);
        m_pictures[i]->setFixedSize(kPictures[i].width, kPictures[i].height);
        layout->addWidget(m_pictures[i]);
    }
    auto* map = new QHBoxLayout();
    map->addWidget(WithId(new QLabel(QStringLiteral("Map name"), column), 2233));
    m_mapNameStatic = WithId(new QLabel(QStringLiteral("My map Name"), column), kMapNameStatic);
    map->addWidget(m_mapNameStatic, 1);
    layout->addLayout(map);
    auto* modify = WithId(new QPushButton(QStringLiteral("&Modify Map"), column), kModifyMapButton);
    modify->setAutoDefault(false);
    connect(modify, &QPushButton::clicked, this, [this] { OnModifyMap(); });
    layout->addWidget(modify);
    layout->addStretch();
    return column;
}

void CDlgSetTrackReport::ConnectEdits() {
    for (QCheckBox* check : m_flagChecks) {
        connect(check, &QCheckBox::clicked, this, [this] { OnEdit(); });
    }
    for (QCheckBox* check : {m_legendCheck, m_measuresBarCheck}) {
        connect(check, &QCheckBox::clicked, this, [this] { OnEdit(); });
    }
    for (QRadioButton* radio : {m_referredRadio, m_segmentsRadio, m_smoothRadio, m_bandsRadio}) {
        connect(radio, &QRadioButton::clicked, this, [this] { OnEdit(); });
    }
    connect(m_bandCombo, &QComboBox::activated, this, [this] { OnEdit(); });
    connect(m_referenceCombo, &QComboBox::activated, this,
            [this](int index) { OnReferenceChosen(index); });
    connect(m_colourCombo, &QComboBox::activated, this,
            [this](int index) { OnColourChosen(index); });
    connect(m_measureList, &QListWidget::currentRowChanged, this,
            [this](int row) { OnMeasureRowChanged(row); });
}

bool CDlgSetTrackReport::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    FillLists();
    LoadMeasureFlags();
    ShowPictures();
    if (m_measuresBarOption == kMeasuresBarHidden) {
        m_measuresBarCheck->hide();
    }
    ShowValues();
    return true;
}

void CDlgSetTrackReport::FillLists() {
    const bool was = m_writing;
    m_writing = true;
    m_measureList->clear();
    m_referenceCombo->clear();
    m_colourCombo->clear();
    m_listed.clear();
    for (IMisura* measure : m_measures) {
        if (measure == nullptr || IsLeftOut(*measure)) {
            continue;
        }
        m_listed.push_back(measure);
        const QString name = Qs(measure->GetName());
        m_measureList->addItem(name);
        m_referenceCombo->addItem(name);
        m_colourCombo->addItem(name);
    }
    m_selectedRow = -1;
    m_measureList->setCurrentRow(m_listed.empty() ? -1 : 0);
    m_writing = was;
}

void CDlgSetTrackReport::ShowPictures() {
    for (std::size_t i = 0; i < kPictures.size(); ++i) {
        m_pictures[i]->SetPicturePath(CVEKGestioneUtility::MakeExeFolderPath(kPictures[i].file));
    }
}

IMisura* CDlgSetTrackReport::ListedMeasure(int row) const {
    if (row < 0 || row >= static_cast<int>(m_listed.size())) {
        return nullptr;
    }
    return m_listed[static_cast<std::size_t>(row)];
}

int CDlgSetTrackReport::RowOf(const IMisura* measure) const {
    if (measure == nullptr) {
        return -1;
    }
    const auto it = std::find(m_listed.begin(), m_listed.end(), measure);
    return it == m_listed.end() ? -1 : static_cast<int>(it - m_listed.begin());
}

ICanale3D* CDlgSetTrackReport::ColourBands() const {
    return m_colourMeasure != nullptr ? m_colourMeasure->GetCanale3D(&m_window) : nullptr;
}

bool CDlgSetTrackReport::CanShowStateChange(IMisura& measure) const {
    if (m_document.GetTestCount() <= 0) {
        return false;
    }
    const CTLX* test = m_document.GetTest(0);
    CTLXMisuraList* channels = test != nullptr ? test->GetChannelList() : nullptr;
    const CTLXMisura* channel =
        channels != nullptr ? channels->FindByName(measure.GetName()) : nullptr;
    if (channel == nullptr) {
        return false;
    }
    const std::string& unit = channel->GetUnitText();
    constexpr float kLargestStateRange = 10.0F;
    return measure.GetDecimals(unit) <= 0 &&
           measure.GetMaxValue(unit) - measure.GetMinValue(unit) <= kLargestStateRange;
}

void CDlgSetTrackReport::LoadMeasureFlags() {
    const int row = m_measureList->currentRow();
    IMisura* measure = ListedMeasure(row);
    if (measure == nullptr) {
        return;
    }
    m_selectedRow = row;
    m_flags[kMin] = measure->GetWantMin(&m_window);
    m_flags[kMax] = measure->GetWantMax(&m_window);
    m_flags[kStateChange] = measure->GetWantCambioStato(&m_window);
    m_flags[kAssociated] = measure->GetMostraRif(&m_window);
}

void CDlgSetTrackReport::UpdateEnabling() {
    IMisura* measure = ListedMeasure(m_selectedRow);
    m_flagChecks[kStateChange]->setEnabled(measure != nullptr && CanShowStateChange(*measure));
    m_flagChecks[kAssociated]->setEnabled(m_flags[kMin] || m_flags[kMax] || m_flags[kStateChange]);
    // Without a band object for the window there are no bands to set.
    const bool bands = ColourBands() != nullptr;
    const bool bandModes = bands && m_colouring == Colouring::ReferredToMeasure;
    m_smoothRadio->setEnabled(bandModes);
    m_bandsRadio->setEnabled(bandModes);
    const bool bandCount = bands && m_bandMode == BandMode::Bands;
    m_bandCombo->setEnabled(bandCount);
    m_bandCountLabel->setEnabled(bandCount);
}

void CDlgSetTrackReport::ShowValues() {
    const bool was = m_writing;
    m_writing = true;
    if (m_selectedRow >= 0) {
        m_measureList->setCurrentRow(m_selectedRow);
    }
    for (std::size_t i = 0; i < m_flagChecks.size(); ++i) {
        m_flagChecks[i]->setChecked(m_flags[i]);
    }
    m_referenceCombo->setCurrentIndex(RowOf(m_referenceMeasure));
    m_colourCombo->setCurrentIndex(RowOf(m_colourMeasure));
    m_referredRadio->setChecked(m_colouring == Colouring::ReferredToMeasure);
    m_segmentsRadio->setChecked(m_colouring == Colouring::Segments);
    m_smoothRadio->setChecked(m_bandMode == BandMode::Smooth);
    m_bandsRadio->setChecked(m_bandMode == BandMode::Bands);
    m_bandCombo->setCurrentIndex(m_bandCount - kFirstBandCount);
    m_legendCheck->setChecked(m_showLegend);
    m_measuresBarCheck->setChecked(m_measuresBarOption == 1);
    m_mapNameStatic->setText(Qs(m_mapName));
    m_writing = was;
    UpdateEnabling();
}

void CDlgSetTrackReport::ReadControls() {
    for (std::size_t i = 0; i < m_flagChecks.size(); ++i) {
        m_flags[i] = m_flagChecks[i]->isChecked();
    }
    m_colouring = m_segmentsRadio->isChecked() ? Colouring::Segments : Colouring::ReferredToMeasure;
    m_bandMode = m_bandsRadio->isChecked() ? BandMode::Bands : BandMode::Smooth;
    if (m_bandCombo->currentIndex() >= 0) {
        m_bandCount = m_bandCombo->currentIndex() + kFirstBandCount;
    }
    m_showLegend = m_legendCheck->isChecked();
    if (m_measuresBarOption != kMeasuresBarHidden) {
        m_measuresBarOption = m_measuresBarCheck->isChecked() ? 1 : 0;
    }
}

void CDlgSetTrackReport::OnEdit() {
    if (m_writing) {
        return;
    }
    m_dirty = true;
    ReadControls();
    UpdateEnabling();
}

void CDlgSetTrackReport::OnReferenceChosen(int index) {
    m_dirty = true;
    m_referenceMeasure = ListedMeasure(index);
}

void CDlgSetTrackReport::OnColourChosen(int index) {
    m_dirty = true;
    m_colourMeasure = ListedMeasure(index);
    UpdateEnabling();
}

void CDlgSetTrackReport::OnMeasureRowChanged(int row) {
    if (m_writing || row < 0) {
        return;
    }
    ReadControls();
    if (m_dirty) {
        // The changes belong to the measure shown before.
        Apply();
        m_dirty = false;
    }
    LoadMeasureFlags();
    ShowValues();
}

void CDlgSetTrackReport::Apply() {
    if (!m_dirty) {
        return;
    }
    if (m_settings != nullptr) {
        m_settings->SetMisuraRif(m_referenceMeasure);
        m_settings->SetUsaMisuraPerColore(m_colouring == Colouring::ReferredToMeasure);
        m_settings->SetCmdCheckBoxSelection(m_measuresBarOption);
        m_settings->Set3DChannel(m_colourMeasure);
        m_settings->SetShowLegend(m_showLegend);
    }
    if (ICanale3D* bands = ColourBands()) {
        bands->SetContinuous(m_bandMode == BandMode::Smooth);
        if (!bands->IsContinuous()) {
            (void)bands->SetBandCount(m_bandCount);
        }
    }
    if (IMisura* measure = ListedMeasure(m_selectedRow)) {
        measure->SetWantMin(&m_window, m_flags[kMin]);
        measure->SetWantMax(&m_window, m_flags[kMax]);
        measure->SetWantCambioStato(&m_window, m_flags[kStateChange]);
        measure->SetMostraRif(&m_window, m_flags[kAssociated]);
    }
    m_document.SendViewHint(nullptr, ViewHint::ChannelAttributesChanged);
    m_document.SendViewHint(nullptr, ViewHint::SegmentColoursChanged);
}

void CDlgSetTrackReport::OnApply() {
    ReadControls();
    Apply();
    m_dirty = false;
}

void CDlgSetTrackReport::OnOK() {
    OnApply();
    m_document.SendViewHint(nullptr, ViewHint::ChannelAttributesChanged);
    CDialog::OnOK();
}

void CDlgSetTrackReport::OnModifyMap() {
    const std::string fileName = MapFileName(m_mapName);
    const std::string path = CVEKGestioneUtility::MakeTracksPath(fileName);
    if (!CVEKGestioneUtility::FileExists(path)) {
        platform::UserMessage message;
        message.text = platform::FillPlaceholders(
            lang::Text("file %s does not exists", kTable, "MSG_MAP_FILE_MISSING"), {path});
        (void)platform::ShowUserMessage(this, message);
        return;
    }
    ITrackReportDocument::MapColours colours{};
    if (const ILayout* layout = m_profile.GetCurrentLayout()) {
        colours = {layout->GetColoreMappaSfondoV(), layout->GetColoreMappaDrittoV(),
                   layout->GetColoreMappaCurva1V(), layout->GetColoreMappaCurva2V(),
                   layout->GetColoreBeaconV()};
    }
    if (!m_document.ModifyTrackMap(fileName, colours)) {
        return;
    }
    // A map that does not load leaves the report without one, which the document's hint shows.
    (void)m_map.LoadMap(m_map.GetMapName());
    (void)m_document.LoadTrackMap(fileName);
}
