/*
 * Holds constant expectation tables that pair a view hint with the repaint it should cause, and
 * runs no code of its own. Two tables use the three-way timing, while the third records only
 * whether a redraw happens. The arrays are inline constexpr, so several test sources can include
 * the header and share one definition of each. Their lengths come from their rows, so a row can be
 * added without changing a count.
 */
#pragma once
// The plot views' hint tables: what each hint alone does to a view, run over the program's
// document and over the recording one.

#include "app/core/ViewHint.h"

namespace viewhinttables {

// Whether a hint repaints the view: not at all, before the update returns, or at the next
// turn of the event loop.
enum class Repaint { None, Now, Later };

struct SRepaintCase {
    ViewHint hint;
    Repaint repaint;
};

// A hint without a row here has no stated expectation, which is different from a row saying None.
// The last row makes its hint from the number 39 by a cast instead of using an enumerator's name.
inline constexpr SRepaintCase kFrequencyRepaints[] = {
    {ViewHint::Redraw, Repaint::None},
    {ViewHint::CursorMoved, Repaint::None},
    {ViewHint::TrackMapChanged, Repaint::None},
    {ViewHint::ReferenceSpeedChanged, Repaint::Later},
    {ViewHint::VisibleRangeChanged, Repaint::Later},
    {ViewHint::DeltaModeChanged, Repaint::None},
    {ViewHint::ShownSegmentsChanged, Repaint::None},
    {ViewHint::TestLapsChanged, Repaint::Later},
    {ViewHint::LapShown, Repaint::Later},
    {ViewHint::LapHidden, Repaint::Now},
    {ViewHint::SegmentMoved, Repaint::Later},
    {ViewHint::ArrangementChanged, Repaint::Later},
    {ViewHint::ChannelIdReplaced, Repaint::None},
    {ViewHint::Unused22, Repaint::Later},
    {ViewHint::Unused27, Repaint::None},
    {ViewHint::MathChannelsChanged, Repaint::Later},
    {ViewHint::ApplicationActivated, Repaint::None},
    {ViewHint::Unused30, Repaint::Now},
    {ViewHint::LayoutWindowsOpened, Repaint::Now},
    {ViewHint::LayoutListChanged, Repaint::Now},
    {ViewHint::ViewActivated, Repaint::None},
    {ViewHint::Unused37, Repaint::None},
    {ViewHint::ChannelRangeChanged, Repaint::Later},
    {static_cast<ViewHint>(39), Repaint::None}};

// Not interchangeable with the frequency table: Unused30 and LayoutListChanged are Later here but
// Now there, and each table has hints the other lacks. LapHidden is the only row expecting Now.
inline constexpr SRepaintCase kHistogramRepaints[] = {
    {ViewHint::Redraw, Repaint::None},
    {ViewHint::CursorMoved, Repaint::None},
    {ViewHint::TrackMapChanged, Repaint::None},
    {ViewHint::ReferenceSpeedChanged, Repaint::Later},
    {ViewHint::VisibleRangeChanged, Repaint::Later},
    {ViewHint::DeltaModeChanged, Repaint::None},
    {ViewHint::PlotCursorShape, Repaint::None},
    {ViewHint::TestLapsChanged, Repaint::Later},
    {ViewHint::LapHidden, Repaint::Now},
    {ViewHint::ArrangementChanged, Repaint::Later},
    {ViewHint::SettingsApplied, Repaint::Later},
    {ViewHint::ChannelIdReplaced, Repaint::None},
    {ViewHint::Unused22, Repaint::Later},
    {ViewHint::ShowTestLoader, Repaint::None},
    {ViewHint::ApplicationActivated, Repaint::None},
    {ViewHint::Unused30, Repaint::Later},
    {ViewHint::LayoutListChanged, Repaint::Later},
    {ViewHint::SideBarsToggled, Repaint::None},
    {ViewHint::ViewActivated, Repaint::None},
    {ViewHint::Unused37, Repaint::None},
    {ViewHint::ChannelRangeChanged, Repaint::Later},
    {static_cast<ViewHint>(39), Repaint::None}};

struct SRedrawCase {
    ViewHint hint;
    // True does not say whether the redraw comes at once or on a later turn of the event loop.
    bool redraws;
};

inline constexpr SRedrawCase kXYRedraws[] = {
    {ViewHint::ArrangementChanged, true},    {ViewHint::ChannelRangeChanged, true},
    {ViewHint::SegmentMoved, true},          {ViewHint::DeltaCurvesRecomputed, false},
    {ViewHint::ShownSegmentsChanged, false}, {ViewHint::ViewActivated, false},
    {ViewHint::ChannelScaleChanged, false}};

} // namespace viewhinttables
