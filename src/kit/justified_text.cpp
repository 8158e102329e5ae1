// Breaking and widening the lines of a justified text block.
#include "kit/justified_text.h"

#include <cstddef>
#include <sstream>

namespace spectra::kit {
namespace {

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) words.push_back(std::move(word));
    return words;
}

// The final line, and a lone word: every word followed by one space.
std::string plainLine(const std::vector<std::string>& words, std::size_t first, std::size_t last) {
    std::string line;
    for (std::size_t i = first; i <= last; ++i) line += words[i] + " ";
    return line;
}

std::string joined(const std::vector<std::string>& words, const std::vector<std::size_t>& spaces,
                   std::size_t first, std::size_t last) {
    std::string line;
    for (std::size_t i = first; i <= last; ++i) line += words[i] + std::string(spaces[i - first], ' ');
    return line;
}

// Extra spaces go to the line's words in turn, first to second-to-last, until the line reaches
// the width. A line of one word gets them after that word, so centred it stands at the left margin.
std::string widenedLine(const std::vector<std::string>& words, std::size_t first, std::size_t last,
                        float width, const TextMeasurer& measure) {
    // A bound on the spaces of one line, for a measurer whose width creeps up without reaching it.
    constexpr std::size_t MAX_EXTRA_SPACES = 1000;
    const std::size_t count = last - first + 1;
    std::vector<std::size_t> spaces(count, 1);
    spaces[count - 1] = 0;
    std::string line = joined(words, spaces, first, last);
    float measured = measure(line);
    const std::size_t takers = count > 1 ? count - 1 : 1;
    for (std::size_t added = 0; measured < width && added < MAX_EXTRA_SPACES; ++added) {
        ++spaces[added % takers];
        std::string wider = joined(words, spaces, first, last);
        const float widerWidth = measure(wider);
        if (widerWidth <= measured) break;  // the space did not count: no width can be reached this way
        line = std::move(wider);
        measured = widerWidth;
    }
    return line;
}

}  // namespace

std::vector<std::string> layoutJustified(std::string_view text, float width, const TextMeasurer& measure) {
    const std::vector<std::string> words = splitWords(text);
    const std::size_t n = words.size();
    std::vector<std::string> lines;
    std::size_t start = 0;  // zero-based here; the words are 1..n to the player of the layout
    while (start < n) {
        std::string trial;
        std::size_t i = start;
        float measured = 0;
        for (;; ++i) {
            trial += words[i] + " ";
            measured = measure(trial);
            if (measured > width || i == n - 1) break;
        }
        const bool fits = measured <= width;
        if (!fits && i == start) {
            // A word wider than the whole line: alone and unwidened, and layout goes on after it.
            lines.push_back(plainLine(words, i, i));
            start = i + 1;
        } else if (i == n - 1 && fits) {
            lines.push_back(plainLine(words, start, n - 1));
            break;
        } else if (i == n - 1) {
            // The last word overflows: the line ends before it and the word gets a line of its own.
            lines.push_back(widenedLine(words, start, n - 2, width, measure));
            lines.push_back(plainLine(words, n - 1, n - 1));
            break;
        } else {
            lines.push_back(widenedLine(words, start, i - 1, width, measure));
            start = i;
        }
    }
    return lines;
}

JustifiedText::JustifiedText() {
    lines_ = &add<engine::Group>();
}

void JustifiedText::addShadowGroup() {
    if (shadow_) return;
    shadow_ = &insertAt(0, std::make_unique<engine::Group>());
}

}  // namespace spectra::kit
