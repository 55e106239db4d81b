// The car-setup view's setup record: loading and saving it per vehicle type and variant, the
// attitude at the cursor, the bars, the schematic, the drawing and the printed page.

#include "vehicle/ui/CView_AssettoAuto.h"

#include "app/core/IAnalysisViewDocument.h"
#include "channels/CVehicleTypeSetting.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CPen.h"
#include "platform/ui/CClientDC.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiAssettoAuto.h"

#include <QImage>

#include <algorithm>
#include <cmath>

// --- Loading and saving --------------------------------------------------------------------------

int CView_AssettoAuto::VehicleType() const {
    // No document or no vehicle setting falls back to the car, so loading and saving have a type
    // to work with even before a document is attached.
    const IAnalysisViewDocument* document = GetViewDocument();
    const CVehicleTypeSetting* vehicle =
        document != nullptr ? document->GetVehicleTypeSetting() : nullptr;
    return vehicle != nullptr ? vehicle->GetType() : CVehicleTypeSetting::kCar;
}

// Type and variant together are the key under which LoadSetup and SaveSetup address the settings.
// Both are asked from the document anew at each load and save, not remembered from the load.
int CView_AssettoAuto::VehicleVariant() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    const CVehicleTypeSetting* vehicle =
        document != nullptr ? document->GetVehicleTypeSetting() : nullptr;
    return vehicle != nullptr ? vehicle->GetVariant() : 0;
}

// Test 0 is the reference for SInput::index: an index means a position in this test's channel
// list. It is null without a document or without tests, and then LoadSetup gives the inputs no
// channel.
const CTLX* CView_AssettoAuto::FirstTest() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    return document != nullptr && document->GetTestCount() > 0 ? document->GetTest(0) : nullptr;
}

// The record is replaced as a whole first, so nothing of a previously shown vehicle survives.
// Without a settings object these defaults remain, and SaveSetup does nothing for the same reason.
void CView_AssettoAuto::LoadSetup() {
    m_setup = SAssetto{};
    m_loaded = true;
    ISalvaDatiAssettoAuto* s = m_pSettings;
    if (s == nullptr) {
        return;
    }
    const int t = VehicleType();
    const int v = VehicleVariant();
    SAssetto& a = m_setup;
    a.wheelBase = s->GetWheelbase(t, v);
    // Only a stored 1 means Double. A stored 0, or a number that fits neither type, gives Single.
    const auto type = [](int stored) {
        return stored == 1 ? vehicle::AxleType::Double : vehicle::AxleType::Single;
    };
    a.front.type = type(s->GetFrontNsusp(t, v));
    // The braces fill index, measure and factor in that order. The index 0 is provisional: the
    // loop at the end replaces it for all six inputs, so it must not be used before then.
    a.front.roll = {0, s->GetFrontRollChannel(t, v), s->GetMulFrontRoll(t, v)};
    a.front.left = {0, s->GetFrontLeftChannel(t, v), s->GetMulFrontLeft(t, v)};
    a.front.right = {0, s->GetFrontRightChannel(t, v), s->GetMulFrontRight(t, v)};
    a.front.trackWidth = s->GetFrontTrackWidth(t, v);
    a.front.staticHeight = s->GetFrontStaticHeight(t, v);
    a.rear.type = type(s->GetRearNsusp(t, v));
    a.rear.roll = {0, s->GetRearRollChannel(t, v), s->GetMulRearRoll(t, v)};
    a.rear.left = {0, s->GetRearLeftChannel(t, v), s->GetMulRearLeft(t, v)};
    a.rear.right = {0, s->GetRearRightChannel(t, v), s->GetMulRearRight(t, v)};
    a.rear.trackWidth = s->GetRearTrackWidth(t, v);
    a.rear.staticHeight = s->GetRearStaticHeight(t, v);
    // Each input on its own measure's channel; one without a measure or a channel has none.
    const CTLX* test = FirstTest();
    for (SInput* input : {&a.front.roll, &a.front.left, &a.front.right, &a.rear.roll, &a.rear.left,
                          &a.rear.right}) {
        // The settings keep a measure, not a position, because positions differ between tests. If
        // the measure's name stands fifth in test 0 the index becomes 4; an index of -1 makes
        // SegmentChannel return null and InputValue return 0.
        input->index = input->measure != nullptr && test != nullptr
                           ? test->FindChannelByName(input->measure->GetName())
                           : -1;
    }
}

// Rolls, ride heights and pitch are left out because ComputeAttitude derives them again. The axle
// types are written as the enumerators' numbers, which have to agree with the 1 that LoadSetup
// reads as Double.
void CView_AssettoAuto::SaveSetup() {
    ISalvaDatiAssettoAuto* s = m_pSettings;
    if (s == nullptr) {
        return;
    }
    const int t = VehicleType();
    const int v = VehicleVariant();
    const SAssetto& a = m_setup;
    (void)s->SetWheelbase(t, v, a.wheelBase);
    (void)s->SetFrontNsusp(t, v, static_cast<int>(a.front.type));
    (void)s->SetFrontTrackWidth(t, v, a.front.trackWidth);
    (void)s->SetFrontStaticHeight(t, v, a.front.staticHeight);
    (void)s->SetRearNsusp(t, v, static_cast<int>(a.rear.type));
    (void)s->SetRearTrackWidth(t, v, a.rear.trackWidth);
    (void)s->SetRearStaticHeight(t, v, a.rear.staticHeight);
    (void)s->SetMulFrontRoll(t, v, a.front.roll.factor);
    (void)s->SetMulFrontLeft(t, v, a.front.left.factor);
    (void)s->SetMulFrontRight(t, v, a.front.right.factor);
    (void)s->SetMulRearRoll(t, v, a.rear.roll.factor);
    (void)s->SetMulRearLeft(t, v, a.rear.left.factor);
    (void)s->SetMulRearRight(t, v, a.rear.right.factor);
    // A missing measure leaves the stored one as it was.
    if (a.front.roll.measure != nullptr) {
        (void)s->SetFrontRollChannel(t, v, a.front.roll.measure);
    }
    if (a.front.left.measure != nullptr) {
        (void)s->SetFrontLeftChannel(t, v, a.front.left.measure);
    }
    if (a.front.right.measure != nullptr) {
        (void)s->SetFrontRightChannel(t, v, a.front.right.measure);
    }
    if (a.rear.roll.measure != nullptr) {
        (void)s->SetRearRollChannel(t, v, a.rear.roll.measure);
    }
    if (a.rear.left.measure != nullptr) {
        (void)s->SetRearLeftChannel(t, v, a.rear.left.measure);
    }
    if (a.rear.right.measure != nullptr) {
        (void)s->SetRearRightChannel(t, v, a.rear.right.measure);
    }
}

// --- Attitude -------------------------------------------------------------------------------------

const CTLXMisura* CView_AssettoAuto::SegmentChannel(const SInput& input) const {
    const IAnalysisViewDocument* document = GetViewDocument();
    const CTLX* test = FirstTest();
    // The index was found earlier, so it is checked against test 0's present channel list before
    // it is used as a subscript. The test for a negative index comes first, otherwise the cast to
    // an unsigned size would turn -1 into a huge number.
    if (input.index < 0 || document == nullptr || test == nullptr ||
        document->GetSegmentCount() <= 0 ||
        static_cast<std::size_t>(input.index) >= test->GetChannelRecords().size()) {
        return nullptr;
    }
    const CTLXTratto* segment = document->GetSegment(0);
    if (segment == nullptr) {
        return nullptr;
    }
    // By name: the first shown segment may belong to another test than test 0.
    const std::string name =
        test->GetChannelRecords()[static_cast<std::size_t>(input.index)].GetName();
    // The index is translated through the name: index 4 in test 0 may be channel 7 in the
    // segment's own test, and then copy 7 is returned.
    const int channel = segment->GetTest().FindChannelByName(name);
    // The name may be unknown to the segment's test, or the segment may hold fewer channel copies
    // than its test has channels. Both cases count as having no channel.
    if (channel < 0 || channel >= segment->GetChannelCopyCount()) {
        return nullptr;
    }
    return segment->GetMisura(channel);
}

// A missing channel contributes 0 instead of an error, so the attitude and the bars can be
// computed with only some inputs assigned.
float CView_AssettoAuto::InputValue(const SInput& input) const {
    const CTLXMisura* channel = SegmentChannel(input);
    if (channel == nullptr) {
        return 0.0F;
    }
    const float value = channel->GetCurrentValue() * input.factor;
    // The check follows the multiplication, so it catches an unusable factor or an overflow as
    // well as an unusable sample. One NaN would otherwise spread through roll and ride height into
    // the pitch and the drawn points.
    return std::isfinite(value) ? value : 0.0F;
}

// Results go into the setup record itself, where OnDraw and UpdateSchematic read them. All inputs
// are read at the document's current cursor, so the method has to run again after each cursor
// move.
void CView_AssettoAuto::ComputeAttitude() {
    SAssetto& a = m_setup;
    const vehicle::SAxleAttitude front = vehicle::ComputeAxleAttitude(
        a.front.type, InputValue(a.front.roll), InputValue(a.front.left), InputValue(a.front.right),
        a.front.trackWidth);
    const vehicle::SAxleAttitude rear =
        vehicle::ComputeAxleAttitude(a.rear.type, InputValue(a.rear.roll), InputValue(a.rear.left),
                                     InputValue(a.rear.right), a.rear.trackWidth);
    a.frontRoll = front.rollDegrees;
    a.frontRideHeight = front.rideHeight;
    a.rearRoll = rear.rollDegrees;
    a.rearRideHeight = rear.rideHeight;
    // Pitch comes last because it uses both ride heights stored just above; computed earlier it
    // would mix in those of the previous cursor position.
    a.pitch = vehicle::ComputePitchDegrees(a.frontRideHeight, a.rearRideHeight, a.wheelBase);
}

// --- Bars and schematic -----------------------------------------------------------------------------

void CView_AssettoAuto::MakeBar(Bar bar, int placeId, float minimum, float maximum,
                                const SInput* input) {
    SBarSlot& slot = m_bars[static_cast<std::size_t>(bar)];
    slot.placeId = placeId;
    // The slot copies the index and measure, so a changed input reaches its bar only through
    // RebuildBars. An index of -1 marks a bar that has no channel of its own, such as roll or
    // pitch.
    slot.index = input != nullptr ? input->index : -1;
    slot.measure = input != nullptr ? input->measure : nullptr;
    slot.range = {minimum, maximum};
    // The new graph is built before the assignment destroys the old one, so both exist for a
    // moment on the same place widget. The slot owns the graph.
    slot.bar = std::make_unique<CVEKBarGraph>(this, Place(placeId), kBarColour, 0xFFFFFF, minimum,
                                              maximum, true);
}

void CView_AssettoAuto::MakeSuspensionBar(Bar bar, int placeId, const SInput& input) {
    const CTLX* test = FirstTest();
    // 0 to 100 is the scale of a bar whose input has no channel in test 0; OnDraw draws no value
    // on it while the index is -1.
    float minimum = 0.0F;
    float maximum = 100.0F;
    if (input.index >= 0 && test != nullptr &&
        static_cast<std::size_t>(input.index) < test->GetChannelRecords().size()) {
        const TlxChannelRecord& r =
            test->GetChannelRecords()[static_cast<std::size_t>(input.index)];
        // The limits are the channel record's own range, without the input's factor. OnDraw
        // therefore has to show the value without the factor too.
        minimum = r.GetRangeLow();
        maximum = r.GetRangeHigh();
    }
    MakeBar(bar, placeId, minimum, maximum, &input);
}

void CView_AssettoAuto::RebuildBars() {
    const SAssetto& a = m_setup;
    // A Single axle has one suspension, kept in left, and a roll sensor. Its outer bar shows the
    // roll channel and its inner bar the suspension, while a Double axle shows right outside and
    // left inside.
    const bool rearSingle = a.rear.type == vehicle::AxleType::Single;
    MakeSuspensionBar(Bar::RearOuter, kRearOuterBar, rearSingle ? a.rear.roll : a.rear.right);
    MakeSuspensionBar(Bar::RearInner, kRearInnerBar, a.rear.left);
    const bool frontSingle = a.front.type == vehicle::AxleType::Single;
    MakeSuspensionBar(Bar::FrontOuter, kFrontOuterBar, frontSingle ? a.front.roll : a.front.right);
    MakeSuspensionBar(Bar::FrontInner, kFrontInnerBar, a.front.left);
    // The five attitude bars show computed values, so no channel supplies their range: rolls and
    // pitch run from -10 to 10 and ride heights from 0 to 20. Passing no input leaves their slot
    // index at -1.
    MakeBar(Bar::FrontRoll, kFrontRollBar, -10.0F, 10.0F, nullptr);
    MakeBar(Bar::RearRoll, kRearRollBar, -10.0F, 10.0F, nullptr);
    MakeBar(Bar::Pitch, kPitchBar, -10.0F, 10.0F, nullptr);
    MakeBar(Bar::FrontRide, kFrontRideBar, 0.0F, 20.0F, nullptr);
    MakeBar(Bar::RearRide, kRearRideBar, 0.0F, 20.0F, nullptr);
    UpdateSchematic();
}

// The order matters: the points are built from the rolls and ride heights that ComputeAttitude has
// just stored. OnDraw only draws these stored results, so a change to track, height, factor or
// cursor shows in the schematic after this call.
void CView_AssettoAuto::UpdateSchematic() {
    ComputeAttitude();
    const SAssetto& a = m_setup;
    m_points = vehicle::ComputeSchematic(
        m_base, {{a.frontRoll, a.frontRideHeight}, a.front.trackWidth, a.front.staticHeight},
        {{a.rearRoll, a.rearRideHeight}, a.rear.trackWidth, a.rear.staticHeight});
    ::Invalidate(this, true);
}

std::array<float, 2> CView_AssettoAuto::GetBarRange(Bar bar) const {
    return m_bars[static_cast<std::size_t>(bar)].range;
}

const CVEKBarGraph* CView_AssettoAuto::GetBar(Bar bar) const {
    return m_bars[static_cast<std::size_t>(bar)].bar.get();
}

int CView_AssettoAuto::GetBarDecimals(Bar bar) const {
    switch (bar) {
    case Bar::FrontRoll:
    case Bar::RearRoll:
    case Bar::Pitch:
        return 3;
    case Bar::FrontRide:
    case Bar::RearRide:
        return 2;
    default:
        break;
    }
    const SBarSlot& slot = m_bars[static_cast<std::size_t>(bar)];
    // Without a measure or a channel there is no span to judge by, so two decimals are used.
    if (slot.measure == nullptr || slot.index < 0) {
        return 2;
    }
    // The temporary input serves only to find the channel and its unit; SegmentChannel ignores the
    // factor.
    const CTLXMisura* channel = SegmentChannel({slot.index, slot.measure, 1.0F});
    const std::string unit = channel != nullptr ? channel->GetUnitText() : std::string();
    // A wide span needs less precision: 0 to 100 gives one decimal, 0 to 5 gives two. A span of
    // exactly 10 still gets two, as the comparison is strict.
    return slot.measure->GetMaxValue(unit) - slot.measure->GetMinValue(unit) > 10.0F ? 1 : 2;
}

// --- Drawing -------------------------------------------------------------------------------------------

void CView_AssettoAuto::OnDraw(CDC* dc) {
    if (dc == nullptr) {
        return;
    }
    CBrush grey(kWheelColour);
    CPen wheelPen(PS_SOLID, 2, kWheelColour);
    // The previous brush and pen are kept and selected again after the wheels, because the grey
    // ones are local and must not stay selected once they are destroyed.
    CBrush* oldBrush = dc->SelectObject(&grey);
    CPen* oldPen = dc->SelectObject(&wheelPen);
    for (const int id : {kRearLeftWheel, kRearRightWheel, kFrontLeftWheel, kFrontRightWheel}) {
        (void)dc->Rectangle(GetPlaceRect(id));
    }
    (void)dc->Ellipse(GetPlaceRect(kSideRearWheel));
    (void)dc->Ellipse(GetPlaceRect(kSideFrontWheel));
    (void)dc->SelectObject(oldPen);
    (void)dc->SelectObject(oldBrush);
    const SAssetto& a = m_setup;
    const struct {
        Bar bar;
        float value;
        int textPosition;
    } values[] = {
        {Bar::FrontRoll, a.frontRoll, 1},
        {Bar::RearRoll, a.rearRoll, 1},
        {Bar::Pitch, a.pitch, 1},
        {Bar::FrontRide, a.frontRideHeight, 2},
        {Bar::RearRide, a.rearRideHeight, 0},
    };
    // A slot has no graph until RebuildBars has run, so a paint that comes earlier skips the bars.
    for (const auto& v : values) {
        if (CVEKBarGraph* bar = m_bars[static_cast<std::size_t>(v.bar)].bar.get()) {
            bar->DrawValueOn(*dc, v.value, v.textPosition, GetBarDecimals(v.bar));
        }
    }
    const IAnalysisViewDocument* document = GetViewDocument();
    const CTLXTratto* segment =
        document != nullptr && document->GetSegmentCount() > 0 ? document->GetSegment(0) : nullptr;
    const struct {
        Bar bar;
        int textPosition;
    } suspensions[] = {
        {Bar::RearOuter, 0}, {Bar::RearInner, 2}, {Bar::FrontOuter, 0}, {Bar::FrontInner, 2}};
    for (const auto& s : suspensions) {
        const SBarSlot& slot = m_bars[static_cast<std::size_t>(s.bar)];
        // Unlike the attitude bars, a suspension bar without a channel gets no value at all, so an
        // unassigned input is not shown as a reading of 0.
        if (slot.bar == nullptr || slot.index < 0) {
            continue;
        }
        // The value without the factor, read as the attitude reads it.
        const SInput raw{slot.index, slot.measure, 1.0F};
        // The bar's scale is the channel's raw range. With a range of 0 to 100 and a factor of 2,
        // a raw 60 belongs at 60; multiplied it would be 120, beyond the end of the bar.
        const float value = segment != nullptr ? InputValue(raw) : 0.0F;
        slot.bar->DrawValueOn(*dc, value, s.textPosition, GetBarDecimals(s.bar));
    }
    DrawSchematic(*dc);
}

void CView_AssettoAuto::DrawSchematic(CDC& dc) {
    // A COLORREF holds blue in its highest colour byte, so 0xFF0000 is blue here and not red.
    CPen blue(PS_SOLID, 1, kSchematicColour);
    CPen* oldPen = dc.SelectObject(&blue);
    const vehicle::SSchematicBase& b = m_base;
    const vehicle::SSchematicPoints& p = m_points;
    // Draws an open line through the points in their order; a closed figure has to repeat its
    // first point at the end. The list must not be empty, since the first point is read unchecked.
    const auto path = [&dc](std::initializer_list<CPoint> points) {
        const CPoint* first = points.begin();
        (void)dc.MoveTo(*first);
        for (const CPoint* q = first + 1; q != points.end(); ++q) {
            (void)dc.LineTo(*q);
        }
    };
    // Each axle is a line from a fixed upper corner down to the floor, across it and up to the
    // other corner. The corners come from m_base and the floor points from the attitude, so roll
    // and ride height move only the lower part.
    path({b.frontTopLeft, p.frontFloorLeft, p.frontFloorRight, b.frontTopRight});
    path({b.rearTopLeft, p.rearFloorLeft, p.rearFloorRight, b.rearTopRight});
    path({p.frontFloorLeft, p.rearFloorLeft});
    path({p.frontFloorRight, p.rearFloorRight});
    path({p.sideRearTop, p.sideFrontTop, p.sideFrontBottom, p.sideRearBottom, p.sideRearTop});
    (void)dc.SelectObject(oldPen);
    // The blue pen is already deselected, so the fixed outline joining the upper corners is drawn
    // with the context's own pen.
    path({b.frontTopLeft, b.frontTopRight, b.rearTopRight, b.rearTopLeft, b.frontTopLeft});
}

void CView_AssettoAuto::PrintBody(CDC& dc, const CRect& body) {
    // A view without area would give an empty image, and the scale below divides by its width and
    // height.
    if (width() <= 0 || height() <= 0) {
        return;
    }
    // The image has the view's pixel size because OnDraw works in the pixel positions of the place
    // widgets; scaling happens only when the finished image is put on the page.
    QImage image(width(), height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the image context before the image is read for printing.
        CImageDC imageDc(image);
        OnDraw(&imageDc);
    }
    const int bodyWidth = std::abs(body.right - body.left);
    const int bodyHeight = std::abs(body.top - body.bottom);
    // The smaller ratio keeps the shape and fits both ways. A 900 by 600 view on a body of 1800 by
    // 2400 gives min(2, 4) = 2, thus 1800 by 1200.
    const double scale = std::min(static_cast<double>(bodyWidth) / image.width(),
                                  static_cast<double>(bodyHeight) / image.height());
    const int w = static_cast<int>(image.width() * scale);
    const int h = static_cast<int>(image.height() * scale);
    const int left = std::min(body.left, body.right) + (bodyWidth - w) / 2;
    // The page's y axis grows upwards, so the bottom edge is top minus height. With a body from
    // 2700 down to 300 and a height of 1200, top is 2700 - 600 = 2100 and bottom 900, leaving 600
    // free on either side.
    const int top = std::max(body.top, body.bottom) - (bodyHeight - h) / 2;
    (void)dc.DrawImage(CRect(left, top, left + w, top - h), image);
}
