#include "tools/ProgressBar.h"

#include <unistd.h>

#include <algorithm>

#include "tools/ConsoleText.h"

namespace quiddoc::tool {

namespace {
constexpr int kBarCells = 30;
constexpr size_t kNameWidth = 32;

// "loading NAME", with a long name cut at the front.
std::string LabelFor(const std::string& inputName) {
    if (inputName.size() <= kNameWidth) return "loading " + inputName;
    return "loading ..." + inputName.substr(inputName.size() - (kNameWidth - 3));
}
}  // namespace

TProgressBar::TProgressBar(const std::string& inputName, int64_t total)
    : label_(LabelFor(inputName)),
      total_(total),
      active_(total >= kProgressMinimumBytes && ::isatty(STDERR_FILENO) == 1) {}

TProgressBar::~TProgressBar() {
    if (active_ && shownPercent_ >= 0) {
        // Built by appending: gcc 12 warns falsely (-Wrestrict) on "\r" + std::string(...).
        std::string blank = "\r";
        blank.append(label_.size() + kBarCells + 9, ' ');
        blank += '\r';
        WriteConsoleText(STDERR_FILENO, blank);
    }
}

void TProgressBar::Show(int64_t position) {
    if (!active_) return;
    const int64_t clamped = std::clamp<int64_t>(position, 0, total_);
    const int percent = static_cast<int>(clamped * 100 / total_);
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    const int filled = percent * kBarCells / 100;
    std::string line = "\r" + label_ + " [" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(kBarCells - filled), '.') + "] ";
    const std::string number = std::to_string(percent);
    line += std::string(3 - number.size(), ' ') + number + "%";
    // A terminal that refuses the bar costs nothing but the bar.
    if (!WriteConsoleText(STDERR_FILENO, line)) active_ = false;
}

}  // namespace quiddoc::tool
