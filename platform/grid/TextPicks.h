#pragma once
// Which of many texts to measure for the widest of them: the first few offered
// and those of the most characters, an East Asian (wide) character counting
// twice. Offering a text costs no measuring and, once it is plainly shorter
// than those kept, no copy, so a column of 100,000 cells is cheap to fit.

#include "platform/core/Api.h"

#include <string>
#include <string_view>
#include <vector>

class PLATFORM_API TTextPicks {
public:
    // sample: how many of the first non-empty texts to keep; longest: how
    // many of the longest (at least 1), among those that weigh more than above.
    TTextPicks(int sample, int longest, int above = 0)
        : FSample(sample), FLongest(longest), FAbove(above)
    {
    }

    void Offer(std::string_view text);
    // The texts kept, each once.
    std::vector<std::string> Texts() const;
    // The weight of the heaviest text kept among the longest; above when none.
    int Heaviest() const;

    // The text's width in character cells: 1 for each character, 2 for one of
    // three or four UTF-8 bytes (CJK and the like); never more than its bytes.
    static int Weight(std::string_view text);

private:
    struct TPick {
        int Weight;
        std::string Text;
    };
    int FSample, FLongest, FAbove;
    std::vector<std::string> FFirst;
    std::vector<TPick> FWidest;
    int FFloor = 0; // the smallest weight kept once FLongest are kept
};
