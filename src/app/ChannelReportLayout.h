#pragma once
// The channel report's fixed layout: the separator line and the column widths that follow the
// display's resolution. The widths are worked out on first use, once the GUI application exists
// (before it there is no display to ask).

#include <array>
#include <cstddef>
#include <string_view>

namespace app {

namespace detail {
inline constexpr int kSeparatorMarks = 42;
inline constexpr std::string_view kSeparatorGap = "  ";
constexpr auto MakeSeparator() {
    std::array<char, kSeparatorMarks + (kSeparatorMarks - 1) * kSeparatorGap.size()> line{};
    std::size_t at = 0;
    for (int i = 0; i < kSeparatorMarks; ++i) {
        if (i > 0) {
            for (char c : kSeparatorGap) {
                line[at++] = c;
            }
        }
        line[at++] = '#';
    }
    return line;
}
inline constexpr auto kSeparatorStorage = MakeSeparator();
} // namespace detail

// 42 "#" separated by two blanks each: 124 characters.
inline constexpr std::string_view kChannelReportSeparator{detail::kSeparatorStorage.data(),
                                                          detail::kSeparatorStorage.size()};

struct SChannelReportWidths {
    int leadingColumn = 0; // pixels
    int subColumn = 0;     // pixels, each statistic sub-column
};

// The widths at a display resolution (pixels per inch): 112 and 70 at 96, 116 and 73 otherwise.
constexpr SChannelReportWidths ChannelReportWidthsAt(int dpi) {
    return dpi == 96 ? SChannelReportWidths{112, 70} : SChannelReportWidths{116, 73};
}

// The larger of the primary screen's horizontal and vertical logical resolutions, rounded; 96
// without a GUI application or screen.
[[nodiscard]] int DisplayDpi();

// The widths at DisplayDpi(), fixed by the first call made while the GUI application exists
// (earlier calls answer the 96 figures and fix nothing).
[[nodiscard]] SChannelReportWidths ChannelReportWidths();

} // namespace app
