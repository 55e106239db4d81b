// The car-setup view: creation, the layout of its controls, the controls' notifications, the
// document's hints and activation.

#include "vehicle/ui/CView_AssettoAuto.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "base/TypedNumber.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CXEdit.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "platform/ui/CClientDC.h"
#include "profile/IProfile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

namespace {

// The view is created without a parent, so when Create fails nothing else owns it and it must be
// deleted here; the caller then gets null.
QWidget* CreateCarSetupView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_AssettoAuto(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kCarSetupRuntimeClass{CView_AssettoAuto::kClassName, &CreateCarSetupView};

// Our own layout, in pixels: the schematic on the left, the controls on the right.
struct SPlace {
    int id;
    int left;
    int top;
    // Exclusive, like bottom: BuildPlaces takes right - left as the width, so 130 to 160 gives a
    // placeholder 30 pixels wide.
    int right;
    int bottom;
    // False for a placeholder that only reserves a rectangle. A hidden widget keeps its geometry,
    // so GetPlaceRect works for it all the same.
    bool visible;
};
constexpr SPlace kPlaces[] = {
    // The rear axle in the top row, the front axle in the middle, each with its suspension bars
    // outside its wheels; the side view at the bottom with its ride-height bars.
    {CView_AssettoAuto::kRearLeftWheel, 130, 20, 160, 100, false},
    {CView_AssettoAuto::kRearRightWheel, 400, 20, 430, 100, false},
    {CView_AssettoAuto::kFrontLeftWheel, 130, 130, 160, 210, false},
    {CView_AssettoAuto::kFrontRightWheel, 400, 130, 430, 210, false},
    {CView_AssettoAuto::kRearOuterBar, 80, 20, 100, 100, true},
    {CView_AssettoAuto::kRearInnerBar, 460, 20, 480, 100, true},
    {CView_AssettoAuto::kFrontOuterBar, 80, 130, 100, 210, true},
    {CView_AssettoAuto::kFrontInnerBar, 460, 130, 480, 210, true},
    {CView_AssettoAuto::kSideRearWheel, 150, 250, 200, 300, false},
    {CView_AssettoAuto::kSideFrontWheel, 360, 250, 410, 300, false},
    {CView_AssettoAuto::kRearRideBar, 100, 235, 115, 315, true},
    {CView_AssettoAuto::kFrontRideBar, 445, 235, 460, 315, true},
    {CView_AssettoAuto::kFrontRollBar, 150, 340, 410, 358, true},
    {CView_AssettoAuto::kRearRollBar, 150, 368, 410, 386, true},
    {CView_AssettoAuto::kPitchBar, 150, 396, 410, 414, true},
};

// The panel spans x 520 to 750, to the right of the schematic, whose rightmost placeholder ends at
// 480.
constexpr int kPanelLeft = 520;
constexpr int kPanelWidth = 230;

} // namespace

CView_AssettoAuto::CView_AssettoAuto(IProfile* profile, QWidget* parent)
    : CViewBase(false, true, profile, parent) {
    // The view takes the focus its window gives, never a hidden control of the base.
    setFocusPolicy(Qt::StrongFocus);
    // The controls have to exist before OnInitialUpdate, because FillControls and ShowAxle use the
    // results of Combo and Edit without a null check.
    BuildControls();
    // The view has no settings dialog: its settings are its controls.
    AddUpdate(cmd::kSettings, [](platform::CCmdUI& ui) { ui.Enable(false); });
}

CView_AssettoAuto::~CView_AssettoAuto() {
    // The setup is written back only if m_loaded is set, so a view destroyed before that leaves
    // the stored setup as it was.
    if (m_loaded) {
        SaveSetup();
    }
}

const CRuntimeClass* CView_AssettoAuto::RuntimeClass() {
    return &kCarSetupRuntimeClass;
}

// The lookup works in m_textBuffer, which every call shares; callers receive a std::string of
// their own, so a later call cannot change a text already returned.
std::string CView_AssettoAuto::Text(const char* defaultText, const char* table, const char* key) {
    return _LANG_String_Get(1, m_textBuffer.data(), defaultText, table, key, 10);
}

// --- Controls ---------------------------------------------------------------------------------------

void CView_AssettoAuto::BuildControls() {
    BuildPlaces();
    // The three labels end at x 145, just before their bars at 150, and each starts 2 pixels above
    // its bar. Id 0 marks a control that is never looked up through Place.
    AddLabel(0, "Front roll:", 40, 338, 105);
    AddLabel(0, "Rear roll:", 40, 366, 105);
    AddLabel(0, "Pitch:", 40, 394, 105);
    BuildAxlePanel();
    BuildStepButtons();
}

void CView_AssettoAuto::BuildPlaces() {
    for (const SPlace& p : kPlaces) {
        auto* place = new QWidget(this);
        SetDlgCtrlID(place, p.id);
        place->setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
        // Mouse events over a placeholder go to the view beneath it, as if the placeholder were
        // not there.
        place->setAttribute(Qt::WA_TransparentForMouseEvents);
        place->setVisible(p.visible);
    }
}

void CView_AssettoAuto::AddLabel(int id, const char* text, int x, int y, int width) {
    auto* l = new QLabel(QString::fromStdString(Text(text, kFormTable, "")), this);
    SetDlgCtrlID(l, id);
    l->setGeometry(x, y, width, 20);
}

// The box is a sibling of the controls drawn inside it, not their parent. They stay direct
// children of the view, which Place relies on, and the box has to be added before them so that
// they lie on top.
void CView_AssettoAuto::AddGroup(int id, const char* text, int y, int height) {
    auto* g = new QGroupBox(QString::fromStdString(Text(text, kFormTable, "")), this);
    SetDlgCtrlID(g, id);
    g->setGeometry(kPanelLeft, y, kPanelWidth, height);
}

void CView_AssettoAuto::AddCombo(int id, int y) {
    auto* c = new QComboBox(this);
    SetDlgCtrlID(c, id);
    c->setGeometry(kPanelLeft + 10, y, kPanelWidth - 20, 24);
    // The handler ignores the signal's index and captures the id instead; the methods it calls
    // read the current choice from the combo. m_filling mutes changes made by code, which emit the
    // same signal as a user's choice.
    connect(c, &QComboBox::currentIndexChanged, this, [this, id](int) {
        if (m_filling) {
            return;
        }
        if (id == kTypeCombo) {
            OnSelchangeSuspensionType();
        } else {
            OnSelchangeChannel(id);
        }
    });
}

void CView_AssettoAuto::AddEdit(int id, int x, int y) {
    auto* e = new CXEdit(CXEdit::kDecimal, kEditLength, false, this);
    SetDlgCtrlID(e, id);
    e->setGeometry(x, y, 80, 22);
    // Emitted on Enter or when the focus leaves. This is the point where text that is not a number
    // gets replaced by the stored value.
    connect(e, &QLineEdit::editingFinished, this, [this, id] {
        if (!m_filling) {
            OnEditKillFocus(id);
        }
    });
    // Emitted on each change of the text, including those made by code, so without the m_filling
    // test filling an edit would write back into the setup.
    connect(e, &QLineEdit::textChanged, this, [this, id](const QString&) {
        if (!m_filling) {
            OnEditChange(id);
        }
    });
}

void CView_AssettoAuto::BuildAxlePanel() {
    const int x = kPanelLeft;
    m_axleTabs = new QTabBar(this);
    SetDlgCtrlID(m_axleTabs, kAxleTab);
    m_axleTabs->setGeometry(x, 8, kPanelWidth, 26);
    // The signal arrives after the tab bar has switched, so OnSelchangeAxleTab starts with the new
    // axle already selected. The first addTab in FillControls emits it too, hence the guard.
    connect(m_axleTabs, &QTabBar::currentChanged, this, [this](int) {
        if (!m_filling) {
            OnSelchangeAxleTab();
        }
    });
    AddGroup(kTypeGroup, "Suspension type", 40, 50);
    AddCombo(kTypeCombo, 60);
    AddGroup(kRollGroup, "Roll", 94, 74);
    AddCombo(kRollCombo, 114);
    AddLabel(kRollFactorLabel, "Multiply factor:", x + 10, 142, 110);
    AddEdit(kRollFactorEdit, x + 130, 141);
    AddGroup(kLeftGroup, "Left suspension", 172, 74);
    AddCombo(kLeftCombo, 192);
    AddLabel(kLeftFactorLabel, "Multiply factor:", x + 10, 220, 110);
    AddEdit(kLeftFactorEdit, x + 130, 219);
    AddGroup(kRightGroup, "Right suspension", 250, 74);
    AddCombo(kRightCombo, 270);
    AddLabel(kRightFactorLabel, "Multiply factor:", x + 10, 298, 110);
    AddEdit(kRightFactorEdit, x + 130, 297);
    AddLabel(0, "Track width:", x, 332, 120);
    AddEdit(kTrackEdit, x + 130, 331);
    AddLabel(0, "Ride height:", x, 360, 120);
    AddEdit(kHeightEdit, x + 130, 359);
    AddLabel(0, "Wheel base:", x, 388, 120);
    AddEdit(kWheelBaseEdit, x + 130, 387);
}

void CView_AssettoAuto::BuildStepButtons() {
    const struct {
        int id;
        const char* text;
    } steps[] = {{kBackFastButton, "<<<<"},
                 {kBackButton, "<<"},
                 {kForwardButton, ">>"},
                 {kForwardFastButton, ">>>>"}};
    // Buttons are 52 wide at a pitch of 58: they start at 520, 578, 636 and 694, and the last ends
    // at 746, inside the panel's right edge of 750.
    int bx = kPanelLeft;
    for (const auto& s : steps) {
        auto* b = new QPushButton(QString::fromLatin1(s.text), this);
        SetDlgCtrlID(b, s.id);
        b->setGeometry(bx, 424, 52, 26);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, id = s.id] { OnStepButton(id); });
        bx += 58;
    }
}

CXEdit* CView_AssettoAuto::Edit(int id) const {
    return dynamic_cast<CXEdit*>(Place(id));
}

QComboBox* CView_AssettoAuto::Combo(int id) const {
    return dynamic_cast<QComboBox*>(Place(id));
}

// Searches the view's direct children in creation order and returns the first widget with the id,
// or null. Ids must therefore be unique among the controls that are looked up.
QWidget* CView_AssettoAuto::Place(int id) const {
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w != nullptr && GetDlgCtrlID(w) == id) {
            return w;
        }
    }
    return nullptr;
}

CRect CView_AssettoAuto::GetPlaceRect(int id) const {
    const QWidget* w = Place(id);
    if (w == nullptr) {
        return {};
    }
    const QRect g = w->geometry();
    // The right and bottom edges are computed from the size because QRect::right() is left + width
    // - 1. The placeholder at 130 with width 30 gives back 160, the value in kPlaces.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// 1 is the rear axle and 0 the front. A missing tab bar, or one with no current tab, counts as the
// front.
int CView_AssettoAuto::GetSelectedAxle() const {
    return m_axleTabs != nullptr && m_axleTabs->currentIndex() == 1 ? 1 : 0;
}

CView_AssettoAuto::SAxle& CView_AssettoAuto::SelectedAxle() {
    return GetSelectedAxle() == 1 ? m_setup.rear : m_setup.front;
}

// A channel combo and its factor edit lead to the same input. The pointer belongs to the axle
// selected at the time of the call, so it must be fetched again after the tab changes.
CView_AssettoAuto::SInput* CView_AssettoAuto::InputOfCombo(int id) {
    SAxle& axle = SelectedAxle();
    switch (id) {
    case kRollCombo:
    case kRollFactorEdit:
        return &axle.roll;
    case kLeftCombo:
    case kLeftFactorEdit:
        return &axle.left;
    case kRightCombo:
    case kRightFactorEdit:
        return &axle.right;
    default:
        return nullptr;
    }
}

void CView_AssettoAuto::FillControls() {
    // Adding the first item to an empty combo selects it and emits currentIndexChanged. Unguarded,
    // that would overwrite the loaded channel indices with 0 before ShowAxle could show them.
    m_filling = true;
    const CTLX* test = FirstTest();
    for (const int id : {kRollCombo, kLeftCombo, kRightCombo}) {
        QComboBox* c = Combo(id);
        c->clear();
        if (test != nullptr) {
            // Items are added in the order of the channel records, so a combo index is also the
            // index of the record; OnSelchangeChannel depends on this.
            for (const TlxChannelRecord& r : test->GetChannelRecords()) {
                c->addItem(QString::fromStdString(r.GetName()));
            }
        }
    }
    QComboBox* type = Combo(kTypeCombo);
    type->clear();
    // The order matters: index 0 is read as single and any other as double in
    // OnSelchangeSuspensionType, and ShowAxle casts the axle type straight to an index.
    type->addItem(QString::fromStdString(Text("Single", kFormTable, "MSG_SINGLE")));
    type->addItem(QString::fromStdString(Text("Double", kFormTable, "MSG_DOUBLE")));
    while (m_axleTabs->count() > 0) {
        m_axleTabs->removeTab(0);
    }
    m_axleTabs->addTab(QString::fromStdString(Text("Front", "APP_MESSAGES", "ID_MSGAPP_37")));
    m_axleTabs->addTab(QString::fromStdString(Text("Rear", "APP_MESSAGES", "ID_MSGAPP_34")));
    m_axleTabs->setCurrentIndex(0);
    m_filling = false;
    // The front axle matches tab 0, selected just above. ShowAxle leaves the enabled state of the
    // controls alone, so OnSelchangeSuspensionType has to follow.
    ShowAxle(m_setup.front);
}

// The axle passed must be the selected one: the combos are set from the parameter, but the edits
// get their text from StoredText, which reads SelectedAxle.
void CView_AssettoAuto::ShowAxle(const SAxle& axle) {
    m_filling = true;
    Combo(kRollCombo)->setCurrentIndex(axle.roll.index);
    Combo(kLeftCombo)->setCurrentIndex(axle.left.index);
    Combo(kRightCombo)->setCurrentIndex(axle.right.index);
    Combo(kTypeCombo)->setCurrentIndex(static_cast<int>(axle.type));
    for (const int id : {kRollFactorEdit, kLeftFactorEdit, kRightFactorEdit, kTrackEdit,
                         kHeightEdit, kWheelBaseEdit}) {
        Edit(id)->SetTextFiltered(QString::fromStdString(StoredText(id)), false);
    }
    m_filling = false;
}

// The text of the value now in the setup, used both to fill an edit and to undo an entry that
// cannot be read. The wheel base is common to both axles; the other values come from the selected
// one. An unknown id gives an empty string.
std::string CView_AssettoAuto::StoredText(int id) {
    SAxle& axle = SelectedAxle();
    switch (id) {
    case kWheelBaseEdit:
        return base::FormatTypedDouble(m_setup.wheelBase, 1);
    case kTrackEdit:
        return base::FormatTypedDouble(axle.trackWidth, 1);
    case kHeightEdit:
        return base::FormatTypedDouble(axle.staticHeight, 1);
    default:
        break;
    }
    const SInput* input = InputOfCombo(id);
    return input != nullptr ? base::FormatTypedDouble(input->factor, 2) : std::string();
}

// A single suspension uses the roll input and the left one, retitled "Suspension", with the right
// one disabled; a double uses left and right, with roll disabled. Besides answering the user's
// choice, it is called after ShowAxle to bring the controls in line with the type just shown.
void CView_AssettoAuto::OnSelchangeSuspensionType() {
    const bool single = Combo(kTypeCombo)->currentIndex() == 0;
    for (const int id : {kRightCombo, kRightFactorEdit, kRightFactorLabel}) {
        Place(id)->setEnabled(!single);
    }
    for (const int id : {kRollCombo, kRollFactorEdit, kRollFactorLabel}) {
        Place(id)->setEnabled(single);
    }
    auto* group = dynamic_cast<QGroupBox*>(Place(kLeftGroup));
    group->setTitle(
        QString::fromStdString(single ? Text("Suspension", "APP_MESSAGES", "ID_MSGAPP_36")
                                      : Text("Left suspension", "APP_MESSAGES", "ID_MSGAPP_35")));
    // Stored in the axle of the current tab, so the tab and the type combo must already agree when
    // this runs.
    SelectedAxle().type = single ? vehicle::AxleType::Single : vehicle::AxleType::Double;
    RebuildBars();
}

void CView_AssettoAuto::OnSelchangeChannel(int id) {
    const int index = Combo(id)->currentIndex();
    SInput* input = InputOfCombo(id);
    // The combo reports -1 when nothing is selected, for example with no test loaded; the stored
    // input is then left alone.
    if (index < 0 || input == nullptr) {
        return;
    }
    input->index = index;
    // The profile's measure of the channel's name, so that the choice is kept.
    const CTLX* test = FirstTest();
    // The cast is valid because negative indices have already returned. The size test covers a
    // combo filled from a longer list of channels than the first test now has.
    if (m_profile != nullptr && test != nullptr &&
        static_cast<std::size_t>(index) < test->GetChannelRecords().size()) {
        const std::string name =
            test->GetChannelRecords()[static_cast<std::size_t>(index)].GetName();
        if (IMisura* measure = m_profile->FindMeasure(name)) {
            input->measure = measure;
        }
    }
    RebuildBars();
}

void CView_AssettoAuto::OnEditKillFocus(int id) {
    CXEdit* edit = Edit(id);
    if (edit == nullptr) {
        return;
    }
    float value = 0.0F;
    if (!base::ReadTypedFloat(edit->text().toStdString(), value)) {
        // Putting the old text back emits textChanged, which would lead through OnEditChange into
        // this method again.
        m_filling = true;
        edit->SetTextFiltered(QString::fromStdString(StoredText(id)), false);
        m_filling = false;
        return;
    }
    SAxle& axle = SelectedAxle();
    switch (id) {
    case kWheelBaseEdit:
        m_setup.wheelBase = value;
        break;
    case kTrackEdit:
        axle.trackWidth = value;
        break;
    case kHeightEdit:
        axle.staticHeight = value;
        break;
    default:
        // The remaining edits are the multiply factors; InputOfCombo maps the edit's id to roll,
        // left or right of the selected axle.
        if (SInput* input = InputOfCombo(id)) {
            input->factor = value;
        }
        break;
    }
    RebuildBars();
}

// Applies a value while it is being typed, so the bars follow each readable entry. Unreadable text
// is left in place, since the user may be halfway through a number; it is replaced only when
// editing finishes.
void CView_AssettoAuto::OnEditChange(int id) {
    const CXEdit* edit = Edit(id);
    float value = 0.0F;
    if (edit != nullptr && base::ReadTypedFloat(edit->text().toStdString(), value)) {
        OnEditKillFocus(id);
    }
}

void CView_AssettoAuto::OnSelchangeAxleTab() {
    // The shown axle's edits belong to the axle shown before.
    const int now = GetSelectedAxle();
    m_filling = true;
    // Going from front to rear, now is 1: the tab is set back to 0 so that SelectedAxle is the
    // front again while the edits are stored, then returned to 1. The 1 - now step depends on
    // there being exactly two tabs.
    m_axleTabs->setCurrentIndex(1 - now);
    m_filling = false;
    for (const int id : {kRollFactorEdit, kLeftFactorEdit, kRightFactorEdit, kTrackEdit,
                         kHeightEdit, kWheelBaseEdit}) {
        float value = 0.0F;
        // Unreadable text is skipped, which keeps the earlier value of the axle being left;
        // ShowAxle overwrites the edit shortly afterwards.
        if (base::ReadTypedFloat(Edit(id)->text().toStdString(), value)) {
            OnEditKillFocus(id);
        }
    }
    m_filling = true;
    m_axleTabs->setCurrentIndex(now);
    m_filling = false;
    ShowAxle(SelectedAxle());
    // ShowAxle set the type combo with m_filling on, so its handler did not run. The call enables
    // the controls for the new axle's type and rebuilds the bars.
    OnSelchangeSuspensionType();
}

// Moves the document's cursor and draws nothing itself; the schematic is updated when a
// CursorMoved hint reaches OnUpdate. Without a document the buttons do nothing.
void CView_AssettoAuto::OnStepButton(int id) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    switch (id) {
    case kForwardFastButton:
        (void)document->StepCursorForward(kFastStep);
        break;
    case kForwardButton:
        (void)document->StepCursorForward(kSlowStep);
        break;
    case kBackFastButton:
        document->StepCursorBack(kFastStep);
        break;
    case kBackButton:
        document->StepCursorBack(kSlowStep);
        break;
    default:
        break;
    }
}

// --- CViewBase ------------------------------------------------------------------------------------------

void CView_AssettoAuto::LayoutChildren() {
    // The base's tab strip is not used here. It is hidden and also refuses the focus, so that
    // keyboard input stays with the view and its own controls.
    if (m_tabs != nullptr) {
        m_tabs->setFocusPolicy(Qt::NoFocus);
        m_tabs->hide();
    }
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->setFocusPolicy(Qt::NoFocus);
        m_settingsButton.button->hide();
    }
}

void CView_AssettoAuto::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_AssettoAuto::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

// There is no record per test: one setup, m_setup, serves the whole view, which is why the page
// and settings overrides around this one are empty.
std::unique_ptr<CViewBase::SProve> CView_AssettoAuto::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

// Whatever the reason passed, this only asks for a repaint; bars are rebuilt by the handlers that
// change the setup.
void CView_AssettoAuto::Recompute(int /*what*/) {
    ::Invalidate(this, true);
}

void CView_AssettoAuto::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}

void CView_AssettoAuto::OnPrepareDC(CDC* dc, PrintInfo* info) {
    CView::OnPrepareDC(dc, info);
    // The placeholders' pixels, not the base's 0.1 mm.
    if (dc != nullptr) {
        // Has to come after the base call, which sets its own mapping mode. With MM_TEXT one unit
        // is one pixel, so rectangles from GetPlaceRect can be used for drawing unconverted.
        dc->SetMapMode(MM_TEXT);
    }
}

void CView_AssettoAuto::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    ReadSettings();
    LayoutChildren();
}

// Fetches the window and its car-setup settings again, on creation and on each resize. Both
// pointers are borrowed and become null when there is no frame or layout window, so users of them
// must check.
void CView_AssettoAuto::ReadSettings() {
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_window = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_pSettings = m_window != nullptr ? m_window->GetSettingsAssettoAuto() : nullptr;
}

// --- Hints and activation --------------------------------------------------------------------------------

void CView_AssettoAuto::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    ReadSettings();
    LayoutChildren();
    // Must precede FillControls, which shows the front axle of m_setup.
    LoadSetup();
    FillControls();
    OnSelchangeSuspensionType(); // the type's groups; the bars
    // Built from the wheel placeholders' rectangles, so the drawing follows kPlaces; moving a
    // wheel there moves it in the schematic.
    m_base = vehicle::MakeSchematicBase(GetPlaceRect(kRearLeftWheel), GetPlaceRect(kRearRightWheel),
                                        GetPlaceRect(kFrontLeftWheel), GetPlaceRect(kSideRearWheel),
                                        GetPlaceRect(kSideFrontWheel));
    // The rebuild made through OnSelchangeSuspensionType ran before m_base was set; this one runs
    // with it in place.
    RebuildBars();
}

void CView_AssettoAuto::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                                 const HintPayload& payload) {
    // Recorded before the document test, so it is kept even when the view has no document.
    m_currentHint = hint;
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    if (hint == ViewHint::CursorMoved) {
        UpdateSchematic();
        ::Invalidate(this, true);
    } else if (hint == ViewHint::TestUnloaded) {
        const int* left = PayloadOf<int>(payload);
        // The view closes only when the hint carries the number 0; any other number, or a payload
        // that is not an int, leaves it open. It is handed to the document instead of being
        // deleted here, because this method is still running on it.
        if (left != nullptr && *left == 0) {
            document->AddViewToClose(this);
        }
    }
}

void CView_AssettoAuto::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    // The car-setup toolbar is switched on when the view becomes active and off when it loses
    // activation. A view outside such a main frame skips this and still gets the base handling.
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::CarSetup, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
}
