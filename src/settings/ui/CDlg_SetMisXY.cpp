/*
 * Edits the X axis channel, the drawing kind with its three sizes, and the cursor tags of an X/Y
 * plot. The chosen channel is held in m_xChannel, apart from the highlighted row, and m_listed
 * maps each row to its measure. LoadValues fills the controls from the settings, user picks go
 * through OnChannelPicked and OnDrawKindClicked, and StoreValues writes everything back. The size
 * lists work with indexes, which SSizeRange converts to and from real sizes.
 */
#include "settings/ui/CDlg_SetMisXY.h"

#include "profile/CSalvaDatiMisXY.h"
#include "profile/IMisura.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The size lists: items first .. last, index = value - first; a value outside shows the nearer
// end.
struct SSizeRange {
    int first;
    int last;

    [[nodiscard]] QStringList Items() const {
        QStringList items;
        for (int size = first; size <= last; ++size) {
            items.append(QString::number(size));
        }
        return items;
    }
    // For the range 2 to 20, size 3 gives index 1, size 1 gives index 0 and size 25 gives index
    // 18.
    [[nodiscard]] int IndexOf(int value) const { return std::clamp(value, first, last) - first; }
    // The clamp also covers the index -1 that a combo box reports when nothing is selected: for
    // the range 2 to 20 it yields 2.
    [[nodiscard]] int ValueOf(int index) const { return std::clamp(index + first, first, last); }
};

constexpr SSizeRange kXYLineWidths{1, 9};
constexpr SSizeRange kDotSizes{2, 20};
constexpr SSizeRange kCircleSizes{2, 20};
constexpr int kDefaultLineWidth = 3;
constexpr int kDefaultDotSize = 3;
constexpr int kDefaultCircleSize = 2;

// Keeps a measure off the X axis list if its name is exactly "Speed" or if it has a key with the
// excluded sensor function.
bool IsAxisChannel(const IMisura& measure) {
    return measure.GetName() != "Speed" &&
           !measure.HasKeyWithFunction(CDlg_SetMisXY::kExcludedSensorFunction);
}

} // namespace

CDlg_SetMisXY::CDlg_SetMisXY(ISettingsDocument& document, CSalvaDatiMisXY& settings,
                             const std::vector<IMisura*>& measures)
    : CPlotSettingsDialog(document, kDialogId, kLanguageTable, "X/Y plot setup", kWidthUnits,
                          kHeightUnits),
      m_settings(settings) {
    // Null entries are dropped here because FillChannelList dereferences each pointer it goes
    // through. The measures are not copied, so they must outlive the dialog.
    std::copy_if(measures.begin(), measures.end(), std::back_inserter(m_measures),
                 [](const IMisura* measure) { return measure != nullptr; });
    BuildControls();
}

void CDlg_SetMisXY::BuildControls() {
    m_channels = WithId(new QListWidget(this), kChannelList);
    m_lines = WithId(new QRadioButton(QStringLiteral("Lines"), this), kLinesRadio);
    m_dots = WithId(new QRadioButton(QStringLiteral("Dots"), this), kDotsRadio);
    m_circles = WithId(new QRadioButton(QStringLiteral("Circles"), this), kCirclesRadio);
    m_lineWidth = MakeList(kLineWidthList, kXYLineWidths.Items());
    m_dotSize = MakeList(kDotSizeList, kDotSizes.Items());
    m_circleSize = MakeList(kCircleSizeList, kCircleSizes.Items());
    m_cursorTags = MakeList(kCursorTagsList, CursorTagTexts());
    // Clicking a different row can raise both this signal and itemClicked; the second call then
    // assigns the same measure again.
    connect(m_channels, &QListWidget::currentRowChanged, this,
            [this](int row) { OnChannelPicked(row); });
    // A click on the highlighted row picks it too.
    connect(m_channels, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnChannelPicked(m_channels->row(item)); });
    for (QRadioButton* radio : {m_lines, m_dots, m_circles}) {
        connect(radio, &QRadioButton::clicked, this, [this] { OnDrawKindClicked(); });
    }

    auto* channels = new QVBoxLayout();
    channels->addWidget(new QLabel(QStringLiteral("Horizontal axis channel (X axis):"), this));
    channels->addWidget(m_channels, 1);
    auto* kinds = new QGroupBox(this);
    auto* grid = new QGridLayout(kinds);
    grid->addWidget(m_lines, 0, 0);
    grid->addWidget(m_dots, 0, 1);
    grid->addWidget(m_circles, 0, 2);
    grid->addWidget(m_lineWidth, 1, 0);
    grid->addWidget(m_dotSize, 1, 1);
    grid->addWidget(m_circleSize, 1, 2);
    auto* cursor = new QHBoxLayout();
    cursor->addWidget(new QLabel(QStringLiteral("Cursor tags"), this));
    cursor->addWidget(m_cursorTags, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(kinds);
    right->addLayout(cursor);
    right->addStretch();
    auto* body = new QHBoxLayout();
    body->addLayout(channels, 1);
    body->addLayout(right);
    SetBody(body);
}

// The three buttons share one parent, so Qt keeps at most one of them checked. Lines is the answer
// when neither of the others is checked.
CDlg_SetMisXY::DrawKind CDlg_SetMisXY::ChosenKind() const {
    if (m_dots->isChecked()) {
        return DrawKind::Dots;
    }
    return m_circles->isChecked() ? DrawKind::Circles : DrawKind::Lines;
}

void CDlg_SetMisXY::EnableSizeList() {
    const DrawKind kind = ChosenKind();
    m_lineWidth->setEnabled(kind == DrawKind::Lines);
    m_dotSize->setEnabled(kind == DrawKind::Dots);
    m_circleSize->setEnabled(kind == DrawKind::Circles);
}

void CDlg_SetMisXY::FillChannelList() {
    // Clearing, adding and selecting would each be able to emit currentRowChanged, and
    // OnChannelPicked would then overwrite m_xChannel with a row the user never picked.
    const QSignalBlocker quiet(m_channels);
    m_channels->clear();
    m_listed.clear();
    int selected = -1;
    for (IMisura* measure : m_measures) {
        if (!IsAxisChannel(*measure)) {
            continue;
        }
        if (measure == m_xChannel) {
            // Taken before the push, the size equals the row this measure is about to get. With
            // Speed, A and B offered, Speed is skipped, A is row 0 and B is row 1.
            selected = static_cast<int>(m_listed.size());
        }
        m_listed.push_back(measure);
        m_channels->addItem(QString::fromStdString(measure->GetName()));
    }
    // Without the stored channel among them the first row is only highlighted: the stored
    // choice stands until the user picks one.
    if (!m_listed.empty()) {
        m_channels->setCurrentRow(selected >= 0 ? selected : 0);
    }
}

void CDlg_SetMisXY::OnChannelPicked(int row) {
    // Qt reports row -1 when the list has no current item, and rows set during loading are not
    // choices of the user.
    if (IsLoading() || row < 0 || row >= static_cast<int>(m_listed.size())) {
        return;
    }
    m_xChannel = m_listed[static_cast<std::size_t>(row)];
    OnValueChanged();
}

void CDlg_SetMisXY::OnDrawKindClicked() {
    EnableSizeList();
    OnValueChanged();
}

void CDlg_SetMisXY::LoadValues() {
    // Must come before FillChannelList, which looks for m_xChannel to decide the row to highlight.
    m_xChannel = m_settings.GetXMeasure();
    FillChannelList();
    switch (m_settings.GetDrawType()) {
    case static_cast<int>(DrawKind::Dots):
        m_dots->setChecked(true);
        break;
    case static_cast<int>(DrawKind::Circles):
        m_circles->setChecked(true);
        break;
    // Lines also stands in for a stored draw type that matches no kind.
    default:
        m_lines->setChecked(true);
        break;
    }
    // setChecked does not emit clicked, so the matching size list has to be enabled explicitly
    // here.
    EnableSizeList();
    ShowIndex(*m_lineWidth, kXYLineWidths.IndexOf(m_settings.GetLineWidth()));
    ShowIndex(*m_dotSize, kDotSizes.IndexOf(m_settings.GetDotSize()));
    ShowIndex(*m_circleSize, kCircleSizes.IndexOf(m_settings.GetCircleSize()));
    ShowIndex(*m_cursorTags, CursorTagIndex(m_settings.GetCursorType()));
}

void CDlg_SetMisXY::StoreValues() {
    // Stores m_xChannel and not the current row, so a first row that is merely highlighted does
    // not replace the stored channel.
    m_settings.SetXMeasure(m_xChannel);
    m_settings.SetCursorType(m_cursorTags->currentIndex());
    m_settings.SetDrawType(static_cast<int>(ChosenKind()));
    // All three sizes are stored, including those of the two disabled lists, so each kind keeps
    // its own size when the user switches between them.
    m_settings.SetCircleSize(kCircleSizes.ValueOf(m_circleSize->currentIndex()));
    m_settings.SetLineWidth(kXYLineWidths.ValueOf(m_lineWidth->currentIndex()));
    m_settings.SetDotSize(kDotSizes.ValueOf(m_dotSize->currentIndex()));
}

// Sets the circle size to 2 (index 0), the line width to 3 (index 2) and the dot size to 3 (index
// 1). The drawing kind and the cursor tags stay as they are, and the channel returns to the one in
// the settings, which drops a pick not yet stored.
void CDlg_SetMisXY::ResetControls() {
    ShowIndex(*m_circleSize, kCircleSizes.IndexOf(kDefaultCircleSize));
    ShowIndex(*m_lineWidth, kXYLineWidths.IndexOf(kDefaultLineWidth));
    ShowIndex(*m_dotSize, kDotSizes.IndexOf(kDefaultDotSize));
    m_xChannel = m_settings.GetXMeasure();
    FillChannelList();
}
