#include "platform/grid/TextPicks.h"

#include <algorithm>

int TTextPicks::Weight(std::string_view text)
{
    int weight = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) // not a continuation byte: a character starts
            weight += byte >= 0xE0 ? 2 : 1;
    }
    return weight;
}

void TTextPicks::Offer(std::string_view text)
{
    if (text.empty())
        return;
    if (static_cast<int>(FFirst.size()) < FSample)
        FFirst.emplace_back(text);
    const bool full = static_cast<int>(FWidest.size()) >= FLongest;
    if (full && static_cast<int>(text.size()) <= FFloor)
        return; // its weight is at most its bytes
    const int weight = Weight(text);
    if (!full) {
        FWidest.push_back({weight, std::string(text)});
    } else if (weight > FFloor) {
        auto smallest = std::min_element(FWidest.begin(), FWidest.end(),
                                         [](const TPick& a, const TPick& b) { return a.Weight < b.Weight; });
        *smallest = {weight, std::string(text)};
    } else {
        return;
    }
    if (static_cast<int>(FWidest.size()) >= FLongest)
        FFloor = std::min_element(FWidest.begin(), FWidest.end(), [](const TPick& a, const TPick& b) {
                     return a.Weight < b.Weight;
                 })->Weight;
}

std::vector<std::string> TTextPicks::Texts() const
{
    std::vector<std::string> texts = FFirst;
    for (const TPick& pick : FWidest)
        texts.push_back(pick.Text);
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}
