// A one-line progress bar on standard error, for loads of large inputs. It
// draws only when standard error is a terminal and the input is large, and
// redraws only when the shown percentage changes.
#pragma once

#include <cstdint>
#include <string>

namespace quiddoc::tool {

// Inputs smaller than this load too fast for a bar to help.
inline constexpr int64_t kProgressMinimumBytes = int64_t{1} << 20;

class TProgressBar {
public:
    // Labelled "loading " + inputName.
    TProgressBar(const std::string& inputName, int64_t total);
    // Clears the line when the bar was drawn.
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    bool Active() const { return active_; }
    // Positions past the total show as 100%.
    void Show(int64_t position);

private:
    std::string label_;
    int64_t total_;
    bool active_;
    int shownPercent_ = -1;
};

}  // namespace quiddoc::tool
